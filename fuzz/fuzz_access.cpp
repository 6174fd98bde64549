// fuzz_access - drives the entry body with requests made from the input,
// over the test platform (a named printer, failing heap blocks), and checks
// the size protocol's promises on every call.
#include <cstring>
#include <string>
#include <vector>

#include "drv/drv_routes.h"
#include "entry/access.h"
#include "fake_platform.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "image/builtin_image.h"
#include "image_choices.h"
#include "request_input.h"
#include "size_protocol.h"

namespace hvl::fuzz {
namespace {

// The built-in image's choices, read once: the image is constant, so every
// input is decoded against the same tables.
const ImageChoices& BuiltinChoices() {
    static const ImageChoices choices = ChoicesOf(BuiltinImage());
    return choices;
}

}  // namespace
}  // namespace hvl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hvl;
    using namespace hvl::fuzz;
    const DatabaseImage& image = BuiltinImage();
    const ImageChoices& choices = BuiltinChoices();
    fake::ResetFakePlatform();
    FuzzInput in{data, size};

    const Partition partition = kPartitions[in.Byte() % kPartitionCount].partition;
    uint32_t itemId = 0;
    const uint8_t idMode = in.Byte();
    if (idMode < 200 && image.itemCount != 0) {
        itemId = image.itemIds[in.Index(image.itemCount)];
    } else if (idMode < 230) {
        // From the first routed Drv id to the last, plain ids between them included.
        constexpr uint32_t kRoutedSpan = kLastRoutedDrvId - kFirstRoutedDrvId + 1u;
        itemId = kFirstRoutedDrvId + in.Byte() % kRoutedSpan;
    } else {
        itemId = in.Word32();
    }

    RequestArguments arguments;
    arguments.Read(in, choices);
    std::vector<int32_t>& settings = arguments.settings;
    const std::vector<const char*>& strings = arguments.strings;

    const uint8_t flags = in.Byte();
    RequestRecord request{};
    request.callerWord = 0x5A5A;
    request.settingCount = static_cast<uint32_t>(settings.size());
    request.settings = (flags & 1) != 0 ? nullptr : (settings.empty() ? nullptr : settings.data());
    request.stringCount = static_cast<uint32_t>(strings.size());
    request.strings = strings.empty() ? nullptr : strings.data();
    if ((flags & 2) != 0) {
        // A named printer holding one of the values the image names, for
        // the printer-data selectors and the silent-mode window to read.
        fake::AddPrinter(HVL_WIDE("Office"));
        if (!choices.valueNames.empty()) {
            const auto& name = choices.valueNames[in.Index(choices.valueNames.size())];
            fake::SetPrinterDword(HVL_WIDE("Office"), name, static_cast<uint32_t>(TestedValue(in, choices.values)));
        }
        request.printerName = HVL_WIDE("Office");
    }
    const RequestRecord before = request;
    const std::vector<int32_t> settingsBefore = settings;
    const std::vector<const char*> stringsBefore = strings;
    if ((flags & 4) != 0) fake::FailAllocationNumber(1 + in.Byte() % 4);

    // No buffer first (or a small one), then one of the size given.
    const uint32_t firstSize = (flags & 8) != 0 ? in.Byte() : 0;
    const bool plain = partition != Partition::Drv || DrvRouteOf(itemId) == DrvRoute::Plain;
    AskAsACallerDoes(
        [&](uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
            return AccessDataBase(image, partition, itemId, &request, bufferSize, buffer, sizeNeeded);
        },
        firstSize, plain && (flags & 4) == 0);

    Check(std::memcmp(&before, &request, sizeof request) == 0, "the caller's record changed");
    Check(settings == settingsBefore && strings == stringsBefore, "the caller's arrays changed");
    Check(fake::BlocksHeld() == 0, "a heap block is still held");
    return 0;
}
