// Computed values: the paper-format command and figures, the margin tables,
// the clock block, the flag command and the silent-mode block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/access.h"
#include "engine/commands/command_blocks.h"
#include "engine/commands/compute_leaf.h"
#include "allocation_failures.h"
#include "answering.h"
#include "fake_platform.h"
#include "fixture_tree.h"
#include "image/image_graph.h"

namespace hvl::test {
namespace {

// The name the fake platform files printer values under, and the name opened by name in the
// open-count test.
const fake::WideString kPrinter = HVL_WIDE("VRX Office");
// The printer value the silent block reads; it matches the text SilentImage stores for case 154.
const fake::WideString kWindowName = HVL_WIDE("VrxUI_SilentModeTime");

// An image whose item 0x0008 names the silent-mode window for key 154.
struct SilentImage {
    // Tree whose kValueNameItem is a switch on setting 0; only case 154 yields kWindowName.
    FixtureTree f;
    DatabaseImage view{};
    explicit SilentImage(bool withName = true) {
        // A second name under case 1, so a lookup that matched the wrong case would read a value
        // that was never stored.
        const uint32_t other = f.Text(kValueNameItem, "VrxUI_Other");
        const uint32_t name = f.Text(kValueNameItem, "VrxUI_SilentModeTime");
        // Without the 154 case the lookup finds no name, which the failure test expects to give
        // the OFF block.
        f.Item(kValueNameItem, withName ? f.Switch(0, {{1, other}, {154, name}})
                                        : f.Switch(0, {{1, other}}));
        view = f.View();
    }
};

// Turns a 56-byte command array into a vector so it compares directly with Answer::bytes.
std::vector<uint8_t> Block(const std::array<uint8_t, 56>& block) {
    return std::vector<uint8_t>(block.begin(), block.end());
}

// Sub-kind 1 gives a 13-byte command and sub-kind 4 a 4-byte length figure, both from width,
// length and source. Source 5 takes no margin off the length: for the same 14800 x 21000 page the
// figure is 497 with source 5 and 473 with source 0.
TEST(PaperFormatCommand, BuildsLengthAndWidthFigures) {
    struct Case {
        int32_t width, length, source;
        std::vector<uint8_t> command;
        int32_t lengthFigure;
    };
    const Case cases[] = {
        // Borderless takes no margin off the length.
        {14800, 21000, 5, {0x1B, 0x28, 0x70, 0x08, 0x00, 0x01, 0xF1, 0, 0, 0x01, 0x4E, 0, 0}, 497},
        {14800, 21000, 0, {0x1B, 0x28, 0x70, 0x08, 0x00, 0x01, 0xD9, 0, 0, 0x01, 0x4E, 0, 0}, 473},
        // Width exactly at the limit, and beyond it: clipped to 480.
        {21000, 29700, 5, {0x1B, 0x28, 0x70, 0x08, 0x00, 0x02, 0xBE, 0, 0, 0x01, 0xE0, 0, 0}, 702},
        {21590, 27940, 0, {0x1B, 0x28, 0x70, 0x08, 0x00, 0x02, 0x7D, 0, 0, 0x01, 0xE0, 0, 0}, 637},
        // The length is never clipped.
        {21590, 60000, 5, {0x1B, 0x28, 0x70, 0x08, 0x00, 0x05, 0x8A, 0, 0, 0x01, 0xE0, 0, 0}, 1418},
        // Sizes below the margins wrap as unsigned numbers: length 500 less
        // the 1000 margin gives 0x03FD; width 600 below 680 wraps past 480.
        {600, 500, 0, {0x1B, 0x28, 0x70, 0x08, 0x00, 0x03, 0xFD, 0, 0, 0x01, 0xE0, 0, 0}, 1021},
    };
    // Shared by every case; these sub-kinds read only the request settings.
    const SilentImage image;
    for (const Case& c : cases) {
        // Settings 29, 30 and 52 hold width, length and source; 53 settings make index 52 valid.
        const Request s = Request(53).Set(29, c.width).Set(30, c.length).Set(52, c.source);
        const RequestRecord* r = s.Record();
        const Answer command = Ask(ComputedCall(image.view, 1, r), 13);
        EXPECT_EQ(command.result, RESULT_OK);
        EXPECT_EQ(command.size, 13u);
        EXPECT_EQ(command.bytes, c.command) << c.width << " x " << c.length;
        // A 6-byte buffer shows the figure reports and writes only 4 bytes.
        const Answer figure = Ask(ComputedCall(image.view, 4, r), 6);
        EXPECT_EQ(figure.result, RESULT_OK);
        EXPECT_EQ(figure.size, 4u);
        EXPECT_EQ(figure.Word(0), c.lengthFigure);
        EXPECT_EQ(figure.bytes[4], kFill) << "only 4 bytes are written";
    }
}

// Sub-kind 2 reads settings 29/30 and sub-kind 3 reads 25/26. Four words come out: 340, width less
// 680, 300 or 0, and length less 1000 or 0. For example, 21000 x 29700 with source 0 gives 20320
// and 28700, while source 5 gives 0 and 29700. For sub-kind 2 the width stops at 21000, so 21001
// also gives 20320.
TEST(MarginTables, FourNumbersFromTheSizeSettings) {
    struct Case {
        uint16_t subKind;
        int32_t width, length, source;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {2, 21000, 29700, 0, {340, 20320, 300, 28700}},
        {2, 21001, 29700, 0, {340, 20320, 300, 28700}},
        {2, 20999, 29700, 5, {340, 20319, 0, 29700}},
        {2, 500, 800, 0, {340, -180, 300, -200}},  // differences below zero stay signed
        {3, 30000, 40000, 0, {340, 29320, 300, 39000}},  // no width limit
        {3, 14800, 21000, 5, {340, 14120, 0, 21000}},
    };
    const SilentImage image;
    for (const Case& c : cases) {
        // Fills only the pair of size settings the chosen sub-kind reads, so reading the other
        // pair would show up as zeros.
        Request s(53);
        if (c.subKind == 2) s.Set(29, c.width).Set(30, c.length);
        else s.Set(25, c.width).Set(26, c.length);
        s.Set(52, c.source);
        const RequestRecord* r = s.Record();
        // 16 bytes, the exact size of the four int32 words.
        const Answer a = Ask(ComputedCall(image.view, c.subKind, r), 16);
        ASSERT_EQ(a.result, RESULT_OK);
        EXPECT_EQ(a.size, 16u);
        EXPECT_EQ((std::vector<int32_t>{a.Word(0), a.Word(1), a.Word(2), a.Word(3)}), c.numbers)
            << "sub-kind " << c.subKind << " width " << c.width;
    }
}

// Sub-kinds 1 and 4 check, in order: request present, then at least 53 settings with a non-null
// array, then the size word. So 52 settings with no size word still gives RESULT_BAD_SETTINGS.
// Sub-kinds 2 and 3 answer a null request with RESULT_BAD_SETTINGS, not RESULT_ERROR, and sub-kind
// 6 needs 81 settings. Sub-kinds 5 and 7 need no settings. In every failing case neither the size
// word nor the buffer is touched.
TEST(ComputedChecks, RunInOrderAndLeaveTheSizeWordAloneOnFailure) {
    struct Case {
        const char* what;
        uint16_t subKind;
        bool nullRequest;
        bool nullSettings;
        uint32_t settingCount;
        bool nullSize;
        int32_t expected;
    };
    const Case cases[] = {
        {"1 without request", 1, true, false, kFullRequestSettings, false, RESULT_ERROR},
        {"1 with 52 settings", 1, false, false, 52, false, RESULT_BAD_SETTINGS},
        {"1 with null settings", 1, false, true, kFullRequestSettings, false, RESULT_BAD_SETTINGS},
        {"1 settings before size word", 1, false, false, 52, true, RESULT_BAD_SETTINGS},
        {"1 without size word", 1, false, false, 53, true, RESULT_ERROR},
        {"4 with 52 settings", 4, false, false, 52, false, RESULT_BAD_SETTINGS},
        {"2 without request", 2, true, false, kFullRequestSettings, false, RESULT_BAD_SETTINGS},
        {"3 with 52 settings", 3, false, false, 52, false, RESULT_BAD_SETTINGS},
        {"2 without size word", 2, false, false, 53, true, RESULT_ERROR},
        {"6 without request", 6, true, false, kFullRequestSettings, false, RESULT_ERROR},
        {"6 with 80 settings", 6, false, false, 80, false, RESULT_BAD_SETTINGS},
        {"6 without size word", 6, false, false, 81, true, RESULT_ERROR},
        {"5 without size word", 5, false, false, 0, true, RESULT_ERROR},
        {"7 without request", 7, true, false, 0, false, RESULT_BAD_SETTINGS},
        {"7 without size word", 7, false, false, 0, true, RESULT_ERROR},
        {"sub-kind 0", 0, false, false, kFullRequestSettings, false, RESULT_NO_VALUE},
        {"sub-kind 8", 8, false, false, kFullRequestSettings, false, RESULT_NO_VALUE},
    };
    const SilentImage image;
    for (const Case& c : cases) {
        // The record is copied so the settings pointer can be cleared without touching the
        // Request.
        const Request s(c.settingCount);
        RequestRecord r = *s.Record();
        if (c.nullSettings) r.settings = nullptr;
        uint8_t buffer[128];
        std::memset(buffer, kFill, sizeof buffer);
        uint32_t size = kUntouched;
        // Calls ComputeLeafValue directly, not through ComputedCall, so a null size pointer can be
        // passed.
        const int32_t result = ComputeLeafValue(image.view, c.subKind, c.nullRequest ? nullptr : &r,
                                                sizeof buffer, buffer, c.nullSize ? nullptr : &size);
        EXPECT_EQ(result, c.expected) << c.what;
        // kUntouched proves the size word was not written before the failing check.
        EXPECT_EQ(size, kUntouched) << c.what;
        EXPECT_EQ(buffer[0], kFill) << c.what;
    }
}

// Each case gives the sub-kind's fixed size and the fewest settings that pass its checks.
TEST(ComputedChecks, SizeQueriesReportTheFixedSizes) {
    struct Case {
        uint16_t subKind;
        uint32_t size;
        uint32_t settingCount;
    };
    const Case cases[] = {{1, 13, 53}, {2, 16, 53}, {3, 16, 53}, {4, 4, 53},
                          {5, 65, 0},  {6, 12, 81}, {7, 56, 0}};
    const SilentImage image;
    for (const Case& c : cases) {
        const Request s(c.settingCount);
        const RequestRecord* r = s.Record();
        // Null buffer however large the stated size, and one byte short.
        const Answer none = Ask(ComputedCall(image.view, c.subKind, r), 4096, true);
        EXPECT_EQ(none.result, RESULT_MORE_DATA) << c.subKind;
        EXPECT_EQ(none.size, c.size) << c.subKind;
        // One byte short gets the same size report and leaves every byte at kFill.
        const Answer shortBy1 = Ask(ComputedCall(image.view, c.subKind, r), c.size - 1);
        EXPECT_EQ(shortBy1.result, RESULT_MORE_DATA) << c.subKind;
        EXPECT_EQ(shortBy1.size, c.size) << c.subKind;
        EXPECT_EQ(shortBy1.bytes, std::vector<uint8_t>(c.size - 1, kFill)) << c.subKind;
    }
    // The clock block does not look at the request at all.
    const Answer clock = Ask(ComputedCall(image.view, 5, nullptr), 0, true);
    EXPECT_EQ(clock.result, RESULT_MORE_DATA);
    EXPECT_EQ(clock.size, 65u);
}

// The clock block is a 7-byte header followed by 58 bytes of text, 65 in all. The date and time
// are written as 14 digits after SetTime=, so byte 65 of the 70-byte buffer stays kFill.
TEST(ClockBlock, WritesTheLocalTimeIntoTheTemplate) {
    const SilentImage image;
    fake::SetClock({2024, 1, 31, 23, 59, 59});
    const Answer a = Ask(ComputedCall(image.view, 5, nullptr), 70);
    ASSERT_EQ(a.result, RESULT_OK);
    EXPECT_EQ(a.size, 65u);
    const std::string expected =
        std::string("\x1B[K\x02\x00\x00\x1F", 7) +
        "QTLSTART\nControlMode=Common\nSetTime=20240131235959\nQTLEND\n";
    EXPECT_EQ(std::string(a.bytes.begin(), a.bytes.begin() + 65), expected);
    EXPECT_EQ(a.bytes[65], kFill);

    // Single-digit fields are zero-padded: July 4, 06:05:03 gives 20250704060503, which sits at
    // bytes 35 to 57.
    fake::SetClock({2025, 7, 4, 6, 5, 3});
    const Answer early = Ask(ComputedCall(image.view, 5, nullptr), 65);
    EXPECT_EQ(std::string(early.bytes.begin() + 35, early.bytes.begin() + 58),
              "SetTime=20250704060503\n");
}

// Each time below would format to more than 14 digits; the call then fails and leaves the whole
// buffer at kFill.
TEST(ClockBlock, TimeThatDoesNotFormatToFourteenDigitsFails) {
    const SilentImage image;
    // A year past four digits, or one field past two after a year that fits.
    const platform::LocalTime times[] = {
        {10000, 1, 1, 0, 0, 0},
        {2024, 100, 1, 0, 0, 0},
        {2024, 1, 31, 23, 59, 100},
    };
    for (const platform::LocalTime& time : times) {
        SCOPED_TRACE(::testing::Message() << time.year << " " << time.month << " " << time.second);
        fake::SetClock(time);
        const Answer a = Ask(ComputedCall(image.view, 5, nullptr), 65);
        EXPECT_EQ(a.result, RESULT_ERROR);
        EXPECT_EQ(a.size, 65u);  // reported before the clock was read
        EXPECT_EQ(a.bytes, std::vector<uint8_t>(65, kFill));
    }
}

// Sub-kind 6 builds a 12-byte command. Setting 80 appears high byte first at bytes 8 and 9, and
// bit 23 of setting 79 sets byte 7 (F). The last byte (G) gets 0x40 from bit 21, 0x10 from bit 22,
// and 0x01 when bits 20 and 22 are equal. For example, bits 20 and 22 both set give 0x11, while
// bit 22 alone gives 0x10.
TEST(FlagCommand, FlagAndGByteFollowSetting79) {
    struct Case {
        uint32_t flags;
        uint8_t f;
        uint8_t g;
    };
    const Case cases[] = {
        {0x000000, 0, 0x01},  // bits 20 and 22 both clear
        {0x400000, 0, 0x10},  // bit 22 alone
        {0x700000, 0, 0x51},  // bits 20, 21 and 22
        {0x100000, 0, 0x00},  // bit 20 alone
        {0x500000, 0, 0x11},  // bits 20 and 22 both set
        {0x200000, 0, 0x41},  // bit 21 alone
        {0x800000, 1, 0x01},  // bit 23 sets F only
        {0xFF9FFFFF, 1, 0x00},  // bits 20 and 23 among unrelated ones
    };
    const SilentImage image;
    for (const Case& c : cases) {
        // 81 settings so that index 80 exists.
        const Request s = Request(81).Set(79, static_cast<int32_t>(c.flags)).Set(80, 0x1234);
        const RequestRecord* r = s.Record();
        const Answer a = Ask(ComputedCall(image.view, 6, r), 12);
        ASSERT_EQ(a.result, RESULT_OK);
        EXPECT_EQ(a.size, 12u);
        EXPECT_EQ(a.bytes, (std::vector<uint8_t>{0x1B, 0x28, 0x24, 0x07, 0x00, 0x01, 0x00, c.f, 0x12,
                                                 0x34, 0x00, c.g}))
            << std::hex << c.flags;
    }
}

// The window is stored as minutes since midnight: start in the low 16 bits, end in the high 16
// bits. Both bounds count as inside, a start later than the end wraps across midnight, and equal
// bounds are never ON.
TEST(SilentBlock, OnInsideTheStoredWindowBoundsIncluded) {
    struct Case {
        uint16_t start, end, hour, minute;
        bool on;
    };
    const Case cases[] = {
        // 22:00 to 06:00, across midnight.
        {1320, 360, 23, 30, true}, {1320, 360, 0, 0, true},  {1320, 360, 6, 0, true},
        {1320, 360, 22, 0, true},  {1320, 360, 12, 0, false}, {1320, 360, 6, 1, false},
        {1320, 360, 21, 59, false},
        // 08:00 to 17:00 within one day.
        {480, 1020, 8, 0, true},   {480, 1020, 17, 0, true},  {480, 1020, 17, 1, false},
        {480, 1020, 7, 59, false},
        // Equal ends: never.
        {600, 600, 10, 0, false},
    };
    const SilentImage image;
    const auto handle = fake::CallerHandle(kPrinter);
    for (const Case& c : cases) {
        // Start 1320 with end 360 is stored as 1320 | 360 << 16.
        fake::SetPrinterDword(kPrinter, kWindowName, c.start | (static_cast<uint32_t>(c.end) << 16));
        // The clock always reads 30 seconds, yet 06:00:30 still counts as inside a window ending
        // at 06:00, so seconds play no part in the check.
        fake::SetClock({2024, 3, 1, c.hour, c.minute, 30});
        // No settings are needed; only the printer handle is passed.
        const Request r = Request(0).Printer(handle);
        const Answer a = Ask(ComputedCall(image.view, 7, r.Record()), 56);
        ASSERT_EQ(a.result, RESULT_OK);
        EXPECT_EQ(a.size, 56u);
        EXPECT_EQ(a.bytes, Block(c.on ? SilentOnCommand : SilentOffCommand))
            << c.start << "-" << c.end << " at " << c.hour << ":" << c.minute;
    }
}

// Every failure still returns RESULT_OK with the 56-byte OFF block and no more bytes written.
TEST(SilentBlock, EveryFailureGivesTheOffBlock) {
    // Each stored value is the window 00:01 to 23:59, ON at noon when read.
    struct Case {
        const char* what;
        bool withHandle;
        bool withName;
        std::vector<uint8_t> value;  // empty: no value stored
    };
    const Case cases[] = {
        {"no printer handle", false, true, {0x01, 0x00, 0x9F, 0x05}},
        {"no value name for 154", true, false, {0x01, 0x00, 0x9F, 0x05}},
        {"no value stored", true, true, {}},
        {"value longer than 4 bytes", true, true, {0x01, 0x00, 0x9F, 0x05, 0x00}},
    };
    for (const Case& c : cases) {
        // Reset first, so a value stored by an earlier case cannot be read in this one.
        fake::ResetFakePlatform();
        fake::SetClock({2024, 3, 1, 12, 0, 0});
        const auto h = fake::CallerHandle(kPrinter);
        if (!c.value.empty()) fake::SetPrinterValue(kPrinter, kWindowName, platform::kTypeBinary, c.value);
        // Built after the reset and after storing the value; the no-name case drops the 154 case.
        const SilentImage image(c.withName);
        const Request r = Request(0).Printer(c.withHandle ? h : nullptr);
        // A 60-byte buffer shows that only 56 bytes are written.
        const Answer a = Ask(ComputedCall(image.view, 7, r.Record()), 60);
        EXPECT_EQ(a.result, RESULT_OK) << c.what;
        EXPECT_EQ(a.size, 56u) << c.what;
        EXPECT_EQ(a.Head(56), Block(SilentOffCommand)) << c.what;
        EXPECT_EQ(a.bytes[56], kFill) << c.what;
    }
}

// Item 0x0008 must name the value with a readable, non-empty text: an image
// whose 0x0008 is a silent-mode leaf (or any other kind) gives the OFF block
// instead of asking itself again without end, and so does an empty text or
// one whose bytes lie outside the pool.
TEST(SilentBlock, ValueNameThatIsNotATextGivesOff) {
    // A window from 00:01 to 23:59 holds noon, so only a bad name can turn the answer OFF.
    const auto h = fake::CallerHandle(kPrinter);
    fake::SetPrinterDword(kPrinter, kWindowName, 1u | (1439u << 16));
    fake::SetClock({2024, 3, 1, 12, 0, 0});
    // Each entry builds one kind of kValueNameItem leaf: a computed sub-kind 7 that names itself,
    // a bytes leaf, a text of count 0, and a text offset beyond the pool.
    const struct {
        const char* what;
        uint32_t (*name)(FixtureTree&);
    } kNames[] = {
        {"self-referring", [](FixtureTree& f) { return f.Computed(kValueNameItem, 7); }},
        {"bytes", [](FixtureTree& f) { return f.Bytes(kValueNameItem, {'V', 0}); }},
        {"empty text", [](FixtureTree& f) { return f.Leaf(KIND_LEAF_TEXT, 0, 0, kValueNameItem); }},
        {"text outside the pool",
         [](FixtureTree& f) { return f.Leaf(KIND_LEAF_TEXT, 0xFFFF00, 4, kValueNameItem); }},
    };
    for (const auto& name : kNames) {
        // A fresh tree without SilentImage's switch, so the item holds only the leaf under test.
        FixtureTree f;
        f.Item(kValueNameItem, name.name(f));
        const DatabaseImage view = f.View();
        const Request r = Request(0).Printer(h);
        const Answer a = Ask(ComputedCall(view, 7, r.Record()), 56);
        EXPECT_EQ(a.result, RESULT_OK) << name.what;
        EXPECT_EQ(a.bytes, Block(SilentOffCommand)) << name.what;
    }
}

TEST(SilentBlock, ShortValueLeavesTheEndAtZero) {
    // Two bytes: start 100, end 0 -> a window across midnight, ON at noon.
    const auto h = fake::CallerHandle(kPrinter);
    fake::SetPrinterValue(kPrinter, kWindowName, platform::kTypeBinary, {100, 0});
    fake::SetClock({2024, 3, 1, 12, 0, 0});
    const SilentImage image;
    const Request r = Request(0).Printer(h);
    EXPECT_EQ(Ask(ComputedCall(image.view, 7, r.Record()), 56).bytes, Block(SilentOnCommand));
}

// A first read gives ON, so the OFF answers during failures come from the failing allocation. The
// lambda turns any answer other than the OFF block into RESULT_ERROR, so `accept` needs both
// RESULT_OK and OFF, and no block may stay held after any run.
TEST(SilentBlock, HeapFailureGivesOffAndHoldsNothing) {
    const auto h = fake::CallerHandle(kPrinter);
    fake::SetPrinterDword(kPrinter, kWindowName, 1u | (1439u << 16));
    fake::SetClock({2024, 3, 1, 12, 0, 0});
    const SilentImage image;
    const Request r = Request(0).Printer(h);
    EXPECT_EQ(Ask(ComputedCall(image.view, 7, r.Record()), 56).bytes, Block(SilentOnCommand));
    const uint64_t made = ExpectEachAllocationFailureClean(
        [&] {
            const Answer a = Ask(ComputedCall(image.view, 7, r.Record()), 56);
            return a.bytes == Block(SilentOffCommand) ? a.result : RESULT_ERROR;
        },
        [](int32_t result) { return result == RESULT_OK; });
    // At least one allocation happens in the clean run, so the failure loop really runs.
    EXPECT_GE(made, 1u);
}

// Answering the size query reads no printer value and allocates nothing.
TEST(SilentBlock, SizeQueryReadsNoPrinterData) {
    const auto h = fake::CallerHandle(kPrinter);
    fake::SetPrinterDword(kPrinter, kWindowName, 1u | (1439u << 16));
    const SilentImage image;
    const Request r = Request(0).Printer(h);
    const Answer a = Ask(ComputedCall(image.view, 7, r.Record()), 100, true);
    EXPECT_EQ(a.result, RESULT_MORE_DATA);
    EXPECT_EQ(a.size, 56u);
    EXPECT_EQ(fake::PrinterDataReads(), 0u);
    EXPECT_EQ(fake::AllocationCount(), 0u);
}

// A printer only named is opened by the block's read and closed with the
// call; the size query, which reads nothing, opens nothing.
TEST(SilentBlock, ANamedPrinterIsOpenedOnlyForTheRead) {
    // The printer is only registered; no handle is given to the request.
    fake::AddPrinter(kPrinter);
    fake::SetPrinterDword(kPrinter, kWindowName, 1u | (1439u << 16));
    fake::SetClock({2024, 3, 1, 12, 0, 0});
    SilentImage image;
    // The silent block is placed at 0x0010 in the Root partition so that the entry layer resolves
    // the printer name.
    image.f.Item(0x0010, image.f.Computed(0x0010, 7));
    image.view = image.f.View();
    // The request names the printer instead of passing a handle.
    const Request r = Request(0).PrinterName(kPrinter.c_str());
    const Answer size = Ask(EntryCall(image.view, Partition::Root, 0x0010, r.Record()), 100, true);
    EXPECT_EQ(size.result, RESULT_MORE_DATA);
    // The size query opens nothing.
    EXPECT_EQ(fake::OpenCount(), 0u);
    const Answer a = Ask(EntryCall(image.view, Partition::Root, 0x0010, r.Record()), 56);
    EXPECT_EQ(a.result, RESULT_OK);
    EXPECT_EQ(a.bytes, Block(SilentOnCommand));
    // The read opens the printer once and closes it once before returning.
    EXPECT_EQ(fake::OpenCount(), 1u);
    EXPECT_EQ(fake::CloseCount(), 1u);
}

// Computed leaves reached through the Drv entry body and the leaf reader,
// which asks for the size first: settings are checked before any size is
// known for 1 to 4 and 6, while 5 and 7 report their size regardless.
TEST(ComputedLeaves, AnswerThroughTheLeafReader) {
    SilentImage image;
    FixtureTree& f = image.f;
    // Items 0x1100 to 0x1108 each hold a computed leaf of sub-kind 0 to 8.
    for (uint16_t sub = 0; sub <= 8; ++sub) f.Item(static_cast<uint16_t>(0x1100 + sub), f.Computed(static_cast<uint16_t>(0x1100 + sub), sub));
    image.view = f.View();
    struct Case {
        uint16_t subKind;
        uint32_t fewSettings;
        int32_t fewResult;
        uint32_t size;
    };
    const Case cases[] = {
        {1, 52, RESULT_BAD_SETTINGS, 13}, {2, 52, RESULT_BAD_SETTINGS, 16},
        {3, 52, RESULT_BAD_SETTINGS, 16}, {4, 52, RESULT_BAD_SETTINGS, 4},
        {6, 80, RESULT_BAD_SETTINGS, 12}, {5, 0, RESULT_MORE_DATA, 65},
        {7, 0, RESULT_MORE_DATA, 56},
    };
    for (const Case& c : cases) {
        const uint16_t id = static_cast<uint16_t>(0x1100 + c.subKind);
        const Request few(c.fewSettings);
        // With too few settings, sub-kinds 1 to 4 and 6 fail even on a size query, while 5 and 7
        // with no settings answer RESULT_MORE_DATA.
        const Answer fewAnswer = Ask(EntryCall(image.view, Partition::Drv, id, few.Record()), 0, true);
        EXPECT_EQ(fewAnswer.result, c.fewResult) << c.subKind;
        // A default request, which has enough settings for every sub-kind.
        const Request enough;
        const Answer query = Ask(EntryCall(image.view, Partition::Drv, id, enough.Record()), 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA) << c.subKind;
        EXPECT_EQ(query.size, c.size) << c.subKind;
        const Answer full = Ask(EntryCall(image.view, Partition::Drv, id, enough.Record()), c.size);
        EXPECT_EQ(full.result, RESULT_OK) << c.subKind;
        EXPECT_EQ(full.size, c.size) << c.subKind;
    }
    // An unknown sub-kind: size 0 to a size query, no value to a read.
    for (uint16_t unknown : {uint16_t{0}, uint16_t{8}}) {
        const Request s;
        const Call call = EntryCall(image.view, Partition::Drv, 0x1100u + unknown, s.Record());
        const Answer query = Ask(call, 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA);
        EXPECT_EQ(query.size, 0u);
        const Answer read = Ask(call, 4);
        EXPECT_EQ(read.result, RESULT_NO_VALUE);
        EXPECT_EQ(read.size, kUntouched);
    }
}

}  // namespace
}  // namespace hvl::test
