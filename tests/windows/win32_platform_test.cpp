// The engine over the Win32 platform layer: printer data through the real
// spooler, the local clock, the user's locale and the global heap, each seen
// through the items that read them on small fixture images.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "answering.h"
#include "engine/commands/command_blocks.h"
#include "fixture_tree.h"
#include "platform/platform.h"
#include "spooler_printer.h"
#include "image/image_graph.h"

namespace hvl::test {
namespace {

constexpr uint16_t kModeItem = 0x0100;     // PrinterDataSwitch on value "VrxUI_TestMode"
constexpr uint16_t kCountryItem = 0x0101;  // CountrySwitch: 1, 49, 81, else -1
constexpr uint16_t kSilentItem = 0x0102;   // the silent-mode block
constexpr uint16_t kClockItem = 0x0103;    // the clock-setting block
constexpr wchar_t kModeValue[] = L"VrxUI_TestMode";
constexpr wchar_t kWindowValue[] = L"VrxUI_SilentModeTime";

struct PlatformImage {
    FixtureTree f;
    DatabaseImage view{};
    PlatformImage() {
        // Item 0x0008 names the values: key 7 the mode, key 154 the window.
        const uint32_t mode = f.Text(kValueNameItem, "VrxUI_TestMode");
        const uint32_t window = f.Text(kValueNameItem, "VrxUI_SilentModeTime");
        f.Item(kValueNameItem, f.Switch(0, {{7, mode}, {154, window}}));

        const uint32_t one = f.Int16(kModeItem, {1});
        const uint32_t zero = f.Int16(kModeItem, {0});
        const uint32_t modeCases = f.image.Add(CaseNode(KIND_VALUE_CASE, one, 3));
        f.image.Add(CaseNode(KIND_DEFAULT_CASE, zero, 0));
        f.Item(kModeItem, f.image.Add(Node(KIND_PRINTER_DATA_SWITCH, modeCases, 2, 7)));

        std::vector<uint32_t> leaves;
        for (const int code : {1, 49, 81, -1}) {
            leaves.push_back(f.Int16(kCountryItem, {static_cast<int16_t>(code)}));
        }
        const uint32_t countryCases = f.image.Add(CaseNode(KIND_VALUE_CASE, leaves[0], 1));
        f.image.Add(CaseNode(KIND_VALUE_CASE, leaves[1], 49));
        f.image.Add(CaseNode(KIND_VALUE_CASE, leaves[2], 81));
        f.image.Add(CaseNode(KIND_DEFAULT_CASE, leaves[3], 0));
        f.Item(kCountryItem, f.image.Add(Node(KIND_COUNTRY_SWITCH, countryCases, 4, kCountrySourceKey)));

        f.Item(kSilentItem, f.Computed(kSilentItem, 7));
        f.Item(kClockItem, f.Computed(kClockItem, 5));
        view = f.View();
    }
};

// A Root item, both calls of the size protocol.
Answer Root(const DatabaseImage& image, uint16_t itemId, const RequestRecord* request) {
    return AnswerOf(EntryCall(image, Partition::Root, itemId, request));
}

// The first number of an integer answer, delivered as a 32-bit word.
int32_t NumberOf(const Answer& a) { return a.bytes.size() >= 4 ? a.Word(0) : INT32_MIN; }

// The same request once by the caller's handle and once by the printer's
// name, which the library opens and closes itself.
std::vector<std::pair<const char*, Request>> ByHandleAndByName(const Request& settings,
                                                              const SpoolerPrinter& printer) {
    return {{"by handle", Request(settings).Printer(printer.handle())},
            {"by name", Request(settings).PrinterName(printer.name().c_str())}};
}

TEST(RealSpooler, PrinterDataSwitchReadsTheStoredDword) {
    SpoolerPrinter printer(TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const PlatformImage image;
    const Request settings(4);

    struct Case {
        const char* name;
        std::vector<uint8_t> stored;  // empty: no such value
        int16_t answer;
    };
    // In this order: the new printer has no values until the first is stored.
    const Case cases[] = {
        {"missing value", {}, 0},
        {"dword 3 matches its case", {3, 0, 0, 0}, 1},
        {"dword 4 takes the default", {4, 0, 0, 0}, 0},
        {"two bytes read as 3", {3, 0}, 1},
        {"eight bytes cannot be read", {3, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.stored.empty()) {
            ASSERT_TRUE(printer.SetBinary(kModeValue, c.stored));
        }
        for (const auto& [how, request] : ByHandleAndByName(settings, printer)) {
            const Answer a = Root(image.view, kModeItem, request.Record());
            ASSERT_EQ(a.result, RESULT_OK) << how;
            EXPECT_EQ(NumberOf(a), c.answer) << how;
        }
    }
    ASSERT_TRUE(printer.SetDword(kModeValue, 3));
    EXPECT_EQ(NumberOf(Root(image.view, kModeItem, ByHandleAndByName(settings, printer)[0].second.Record())), 1);

    // A name the spooler does not know opens nothing: the request has no printer.
    const Request unknown = Request(settings).PrinterName(L"HVL No Such Printer");
    EXPECT_EQ(Root(image.view, kModeItem, unknown.Record()).result, RESULT_NO_TARGET);
}

// Minutes since midnight, moved by delta and wrapped into one day.
uint32_t MinuteOfDay(const SYSTEMTIME& t, int delta) {
    return static_cast<uint32_t>((t.wHour * 60 + t.wMinute + delta + 1440) % 1440);
}

TEST(RealSpooler, SilentBlockFollowsTheStoredWindowAndTheLocalClock) {
    SpoolerPrinter printer(TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const PlatformImage image;
    const Request settings(4);
    SYSTEMTIME now{};
    GetLocalTime(&now);

    struct Case {
        const char* name;
        int startDelta, endDelta;  // the window around now, in minutes
        bool stored;
        bool on;
    };
    // In this order: the new printer has no window until the first is stored.
    const Case cases[] = {
        {"no window stored", 0, 0, false, false},
        {"window around now", -60, 60, true, true},
        {"window later today", 120, 180, true, false},
        {"window that ended an hour ago", -180, -60, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            const uint32_t word = MinuteOfDay(now, c.startDelta) | (MinuteOfDay(now, c.endDelta) << 16);
            ASSERT_TRUE(printer.SetDword(kWindowValue, word));
        }
        const auto& expected = c.on ? SilentOnCommand : SilentOffCommand;
        for (const auto& [how, request] : ByHandleAndByName(settings, printer)) {
            const Answer a = Root(image.view, kSilentItem, request.Record());
            ASSERT_EQ(a.result, RESULT_OK) << how;
            EXPECT_EQ(a.bytes, std::vector<uint8_t>(expected.begin(), expected.end())) << how;
        }
    }
}

std::string Digits(const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

TEST(RealKernel, ClockBlockCarriesTheLocalTime) {
    const PlatformImage image;
    const Request settings(4);
    SYSTEMTIME before{};
    SYSTEMTIME after{};
    GetLocalTime(&before);
    const Answer a = Root(image.view, kClockItem, settings.Record());
    GetLocalTime(&after);
    ASSERT_EQ(a.result, RESULT_OK);
    ASSERT_EQ(a.size, ClockCommandTemplate.size());
    const std::string written(a.bytes.begin() + kClockTimeOffset,
                              a.bytes.begin() + kClockTimeOffset + kClockTimeLength);
    EXPECT_TRUE(written == Digits(before) || written == Digits(after))
        << written << " is neither " << Digits(before) << " nor " << Digits(after);
}

TEST(RealKernel, CountrySwitchFollowsTheUserLocale) {
    char text[16] = {};
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, sizeof text), 0);
    const int country = std::atoi(text);
    if (const char* expected = std::getenv("HVL_EXPECTED_COUNTRY"); expected != nullptr) {
        ASSERT_EQ(country, std::atoi(expected)) << "the locale is not the one the test was started in";
    }
    const PlatformImage image;
    const Answer a = Root(image.view, kCountryItem, Request(4).Record());
    ASSERT_EQ(a.result, RESULT_OK);
    const bool listed = country == 1 || country == 49 || country == 81;
    EXPECT_EQ(NumberOf(a), listed ? country : -1) << "country code " << text;

    // The platform reports the text's length with its NUL, and refuses a
    // buffer too small for it.
    const uint32_t length = platform::GetLocaleCountryCode(nullptr, 0);
    EXPECT_EQ(length, std::string(text).size() + 1);
    char small[1] = {};
    EXPECT_EQ(platform::GetLocaleCountryCode(small, sizeof small), 0u);
}

TEST(RealKernel, FixedBlocksComeFromTheGlobalHeap) {
    void* block = platform::AllocFixed(100);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(GlobalSize(block), 100u);
    EXPECT_EQ(GlobalHandle(block), block);  // a fixed block is its own handle
    platform::FreeFixed(block);
}

}  // namespace
}  // namespace hvl::test
