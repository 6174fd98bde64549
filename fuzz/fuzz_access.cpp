// fuzz_access - drives the entry points with requests made from the input
// and checks the size protocol's promises on every call.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drv/drv_routes.h"
#include "entry/access.h"
#include "fake_platform.h"
#include "fuzz_input.h"
#include "image/builtin_image.h"

namespace hvl::fuzz {
namespace {

// Values the model's selectors test, so that inputs reach deep branches.
constexpr int32_t kTestedValues[] = {
    0,     1,     2,     3,     4,     5,     6,     7,     8,      9,      10,     11,     12,    13,
    16,    17,    19,    20,    24,    28,    51,    66,    81,     100,    154,    256,    257,   258,
    259,   260,   261,   262,   263,   271,   272,   273,   274,    275,    277,    279,    383,   500,
    900,   1001,  1002,  0x1211, 0xD000, 0xD0FF, 65536, 131072, 0x800000, 0x700000, -805148671, -1,
    21000, 29700, 14800, 21590, 300};

constexpr const char* kTestedStrings[] = {"SSR", "CIR", "BK", "CL", "LD", "NO", "VC", "VL", "PB", "SC", "UK",
                                          "Cleaning", "TestPrint", "ssr", "", "SSRX"};


void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "protocol broken: %s\n", what);
        std::abort();
    }
}

}  // namespace
}  // namespace hvl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hvl;
    using namespace hvl::fuzz;
    fake::ResetFakePlatform();
    FuzzInput in{data, size};
    const DatabaseImage& image = BuiltinImage();

    const Partition partition = kPartitions[in.Byte() % kPartitionCount].partition;
    uint32_t itemId = 0;
    const uint8_t idMode = in.Byte();
    if (idMode < 200 && image.itemCount != 0) {
        itemId = image.itemIds[in.Word16() % image.itemCount];
    } else if (idMode < 230) {
        // From the first routed Drv id to the last, plain ids between them included.
        constexpr uint32_t kRoutedSpan = kLastRoutedDrvId - kFirstRoutedDrvId + 1u;
        itemId = kFirstRoutedDrvId + in.Byte() % kRoutedSpan;
    } else {
        itemId = in.Word32();
    }

    std::vector<int32_t> settings(in.Byte() % 100);
    for (int32_t& setting : settings) {
        const uint8_t pick = in.Byte();
        setting = pick < 240 ? kTestedValues[pick % (sizeof kTestedValues / sizeof kTestedValues[0])]
                             : static_cast<int32_t>(in.Word32());
    }
    std::vector<std::string> texts(in.Byte() % 6);
    for (std::string& text : texts) {
        const uint8_t pick = in.Byte();
        if (pick < 200) {
            text = kTestedStrings[pick % (sizeof kTestedStrings / sizeof kTestedStrings[0])];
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
        fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("VrxUI_SilentModeTime"), in.Word32());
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
