// fuzz_access - drives the entry points with requests made from the input
// and checks the size protocol's promises on every call.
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

namespace hvl::fuzz {
namespace {

// The built-in image's choices, read once: the image is constant, so every
// input is decoded against the same tables.
const ImageChoices& BuiltinChoices() {
    static const ImageChoices choices = ChoicesOf(BuiltinImage());
    return choices;
}

// A value for a setting or a printer's data: mostly one the image compares
// with, so that inputs reach deep branches; otherwise any 32-bit value. One
// byte picks either (two more widen the pick of a table longer than 240):
// the Drv items read settings up to index 81, which two bytes a setting
// would put twice as far into an input.
int32_t TestedValue(FuzzInput& in, const std::vector<int32_t>& values) {
    constexpr std::size_t kTablePicks = 240;
    const uint8_t pick = in.Byte();
    if (pick >= kTablePicks || values.empty()) return static_cast<int32_t>(in.Word32());
    const std::size_t index = values.size() <= kTablePicks ? pick : pick + kTablePicks * in.Word16();
    return values[index % values.size()];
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

    std::vector<int32_t> settings(in.Byte() % 100);
    for (int32_t& setting : settings) setting = TestedValue(in, choices.values);
    std::vector<std::string> texts(in.Byte() % 6);
    for (std::string& text : texts) {
        const uint8_t pick = in.Byte();
        if (pick < 200 && !choices.strings.empty()) {
            text = choices.strings[in.Index(choices.strings.size())];
        } else {
            for (uint8_t c = in.Byte(); c != 0 && !in.Empty(); c = in.Byte()) text += static_cast<char>(c);
        }
    }
    std::vector<const char*> strings;
    for (const std::string& text : texts) strings.push_back(in.Byte() < 16 ? nullptr : text.c_str());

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

    // First call: no buffer (or a small one), learn the size.
    const uint32_t firstSize = (flags & 8) != 0 ? in.Byte() : 0;
    std::vector<uint8_t> first(firstSize + 16, 0xA5);
    uint32_t needed = 0xDEADBEEF;
    const int32_t sized = AccessDataBase(image, partition, itemId, &request, firstSize,
                                         firstSize != 0 ? first.data() : nullptr, &needed);
    if (firstSize == 0) Check(sized != RESULT_OK, "a size query answered RESULT_OK");
    if (sized != RESULT_OK && sized != RESULT_MORE_DATA) Check(needed == 0xDEADBEEF, "size word written on failure");
    for (uint32_t i = firstSize; i < first.size(); ++i) Check(first[i] == 0xA5, "write past bufferSize");

    if (sized == RESULT_MORE_DATA) {
        std::vector<uint8_t> second(static_cast<size_t>(needed) + 16, 0xA5);
        uint32_t again = 0xDEADBEEF;
        const int32_t filled = AccessDataBase(image, partition, itemId, &request, needed, second.data(), &again);
        const bool plain = partition != Partition::Drv || DrvRouteOf(itemId) == DrvRoute::Plain;
        if (plain && (flags & 4) == 0) Check(filled != RESULT_MORE_DATA, "the size it gave was not enough");
        if (filled != RESULT_OK && filled != RESULT_MORE_DATA) Check(again == 0xDEADBEEF, "size word written on failure");
        for (size_t i = needed; i < second.size(); ++i) Check(second[i] == 0xA5, "write past bufferSize");
    }

    Check(std::memcmp(&before, &request, sizeof request) == 0, "the caller's record changed");
    Check(settings == settingsBefore && strings == stringsBefore, "the caller's arrays changed");
    Check(fake::BlocksHeld() == 0, "a heap block is still held");
    return 0;
}
