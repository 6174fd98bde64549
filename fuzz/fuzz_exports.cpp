// fuzz_exports - the library as a program loads it: the six exported entry
// points over the built-in image, with the real platform layer (the heap,
// the locale, the clock and the printer-data store, in a private directory),
// and the same entry body over a small image whose items read a printer's
// data, the locale's country code, the clock and the silent-mode window, so
// that a caller's printer name, any UTF-16 at all, is converted, opened and
// read. The built-in image's items read none of these.
//
// Input: a byte picking the entry point (0-5 the six exports, else the small
// image), the item, the settings and string arguments, a byte of flags, the
// printer (a name: UTF-8 when well-formed, else raw UTF-16 code units, ended
// by '\n'; or a made-up handle), the first buffer's size, then the bytes of
// the printer's file, written into the store under the name when the flags
// ask for it and the name may have one.
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "drv/drv_routes.h"
#include "entry/access.h"
#include "entry/partition_ranges.h"
#include "fixture_image.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "hvlapi.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "image_choices.h"
#include "platform/platform.h"
#include "request_input.h"
#include "size_protocol.h"
#include "store_directory.h"

namespace hvl::fuzz {
namespace {

// In the order of kPartitions.
constexpr HvlAccessFunction kExports[] = {HVL_AccessRootDataBase, HVL_AccessDrvDataBase, HVL_AccessLMDataBase,
                                          HVL_AccessMntDataBase,  HVL_AccessPADataBase,  HVL_AccessSMDataBase};
static_assert(sizeof kExports / sizeof kExports[0] == kPartitionCount);

// Items of the small image, all in the Root partition.
constexpr uint16_t kModeItem = 0x0101;     // printer value "Mode": 1 when 3, else 2
constexpr uint16_t kCountryItem = 0x0102;  // 49, 81 or 1 by the locale's calling code, else 0
constexpr uint16_t kClockItem = 0x0103;    // the clock-setting block
constexpr uint16_t kSilentItem = 0x0104;   // the silent-mode block

// Item 0x0008 names "Mode" for setting value 7 and the silent-mode window
// for 154, as the model's image does.
struct ReadingImage {
    test::FixtureImage f;
    DatabaseImage view{};
    ImageChoices choices;

    ReadingImage() {
        using test::CaseNode;
        using test::Node;
        f.Add(Node(KIND_SETTING_SWITCH, 1, 2, 0));                                    // 0: item 0x0008 on s0
        f.Add(CaseNode(KIND_VALUE_CASE, 3, 7));                                        // 1
        f.Add(CaseNode(KIND_VALUE_CASE, 4, 154));                                      // 2
        f.Add(Node(KIND_LEAF_TEXT, f.Text("Mode"), 5, kValueNameItem));                // 3
        f.Add(Node(KIND_LEAF_TEXT, f.Text("VrxUI_SilentModeTime"), 21, kValueNameItem));  // 4
        f.Add(Node(KIND_PRINTER_DATA_SWITCH, 6, 2, 7));                                // 5: kModeItem
        f.Add(CaseNode(KIND_VALUE_CASE, 8, 3));                                        // 6
        f.Add(CaseNode(KIND_DEFAULT_CASE, 9, 0));                                      // 7
        f.Add(Node(KIND_LEAF_INT8, f.Bytes({1}), 1, kModeItem));                       // 8
        f.Add(Node(KIND_LEAF_INT8, f.Bytes({2}), 1, kModeItem));                       // 9
        f.Add(Node(KIND_COUNTRY_SWITCH, 11, 4, kCountrySourceKey));                    // 10: kCountryItem
        f.Add(CaseNode(KIND_VALUE_CASE, 15, 49));                                      // 11
        f.Add(CaseNode(KIND_VALUE_CASE, 16, 81));                                      // 12
        f.Add(CaseNode(KIND_VALUE_CASE, 17, 1));                                       // 13
        f.Add(CaseNode(KIND_DEFAULT_CASE, 18, 0));                                     // 14
        f.Add(Node(KIND_LEAF_INT8, f.Bytes({49}), 1, kCountryItem));                   // 15
        f.Add(Node(KIND_LEAF_INT8, f.Bytes({81}), 1, kCountryItem));                   // 16
        f.Add(Node(KIND_LEAF_INT8, f.Bytes({1}), 1, kCountryItem));                    // 17
        f.Add(Node(KIND_LEAF_INT8, f.Bytes({0}), 1, kCountryItem));                    // 18
        f.Add(Node(KIND_LEAF_COMPUTED, 0, static_cast<uint16_t>(ComputedKind::ClockBlock), kClockItem));    // 19
        f.Add(Node(KIND_LEAF_COMPUTED, 0, static_cast<uint16_t>(ComputedKind::SilentBlock), kSilentItem));  // 20
        f.Index(kValueNameItem, 0);
        f.Index(kModeItem, 5);
        f.Index(kCountryItem, 10);
        f.Index(kClockItem, 19);
        f.Index(kSilentItem, 20);
        view = f.View();
        choices = ChoicesOf(view);
    }
};

const ReadingImage& Reading() {
    static const ReadingImage image;
    return image;
}

const ImageChoices& BuiltinChoices() {
    static const ImageChoices choices = ChoicesOf(BuiltinImage());
    return choices;
}

// Telephone locales for the country code: with data, without, and none.
constexpr const char* kLocales[] = {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8",
                                    "C",     "POSIX",       "fr_FR.UTF-8", "xx_NOWHERE.UTF-8"};

// One call's answer: its result, size word and bytes.
struct Answer {
    int32_t result = 0;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const Answer&) const = default;
};

template <typename Call>
Answer AnswerOf(const Call& call) {
    Answer answer;
    answer.bytes.assign(256, 0);
    answer.size = 0xDEADBEEF;
    answer.result = call(static_cast<uint32_t>(answer.bytes.size()), answer.bytes.data(), &answer.size);
    return answer;
}

}  // namespace
}  // namespace hvl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hvl;
    using namespace hvl::fuzz;
    MakeStore();
    FuzzInput in{data, size};

    const uint8_t entry = in.Byte();
    const bool exported = entry < kPartitionCount;
    const DatabaseImage& image = exported ? BuiltinImage() : Reading().view;
    const ImageChoices& choices = exported ? BuiltinChoices() : Reading().choices;
    const Partition partition = exported ? kPartitions[entry].partition : Partition::Root;
    uint32_t itemId = 0;
    const uint8_t idMode = in.Byte();
    if (idMode < 230 && image.itemCount != 0) {
        itemId = image.itemIds[in.Index(image.itemCount)];
    } else {
        itemId = in.Word32();
    }

    RequestArguments arguments;
    arguments.Read(in, choices);
    const uint8_t flags = in.Byte();
    RequestRecord request{};
    request.callerWord = 0x5A5A;
    request.settingCount = static_cast<uint32_t>(arguments.settings.size());
    request.settings = (flags & 1) != 0 || arguments.settings.empty() ? nullptr : arguments.settings.data();
    request.stringCount = static_cast<uint32_t>(arguments.strings.size());
    request.strings = arguments.strings.empty() ? nullptr : arguments.strings.data();

    // The printer: none, a name, or a made-up handle. The table of open
    // printers is empty between inputs, so no made-up handle names one.
    const uint8_t printerMode = (flags >> 1) & 3;
    std::u16string name;
    if (printerMode == 1 || printerMode == 3) {
        name = WideName(in.Until('\n'));
        request.printerName = name.c_str();
    }
    if (printerMode == 2 || printerMode == 3) {
        uintptr_t made = in.Word32();
        if constexpr (sizeof(uintptr_t) > 4) made |= static_cast<uintptr_t>(in.Word32()) << 16 << 16;
        request.printerHandle = reinterpret_cast<void*>(made);
    }
    const uint32_t firstSize = (flags & 8) != 0 ? in.Byte() : 0;
    const std::string fileName = (flags & 16) != 0 ? FileOfPrinter(name) : std::string();
    const std::string_view contents = in.Rest();
    if (!fileName.empty()) WriteStoreFile(fileName, contents);
    if (!exported) {
        if (const char* locale = kLocales[flags >> 5]) {
            ::setenv("LC_ALL", locale, 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }

    const RequestRecord before = request;
    const std::vector<int32_t> settingsBefore = arguments.settings;
    const std::vector<const char*> stringsBefore = arguments.strings;
    const int freeBefore = LowestFreeDescriptor();
    // One question of this input, through the export or the entry body.
    const auto asking = [&](const RequestRecord* record) {
        return [&, record](uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
            return exported ? kExports[entry](itemId, record, bufferSize, buffer, sizeNeeded)
                            : AccessDataBase(image, partition, itemId, record, bufferSize, buffer, sizeNeeded);
        };
    };
    const bool plain = partition != Partition::Drv || DrvRouteOf(itemId) == DrvRoute::Plain;
    AskAsACallerDoes(asking(&request), firstSize, plain);
    Check(std::memcmp(&before, &request, sizeof request) == 0, "the caller's record changed");
    Check(arguments.settings == settingsBefore && arguments.strings == stringsBefore, "the caller's arrays changed");
    Check(LowestFreeDescriptor() == freeBefore, "a call left a descriptor open");

    // A printer's value reads the same whatever the name its file has, and
    // a made-up handle reads as a printer without values (the default
    // case), whatever the name beside it.
    if (!exported && itemId == kModeItem) {
        const Answer answer = AnswerOf(asking(&request));
        if (request.printerHandle != nullptr) {
            Check(answer.result == RESULT_OK && answer.bytes[0] == 2, "a made-up handle read a printer's data");
        } else if (!fileName.empty()) {
            WriteStoreFile("Q.reg", contents);
            RequestRecord plainName = request;
            plainName.printerName = u"Q";
            Check(AnswerOf(asking(&plainName)) == answer, "a printer's name changed what its file answers");
            ::unlink(StorePath("Q.reg").c_str());
        }
        Check(LowestFreeDescriptor() == freeBefore, "a call left a descriptor open");
    }
    if (!fileName.empty()) ::unlink(StorePath(fileName).c_str());
    return 0;
}
