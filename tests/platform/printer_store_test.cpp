// The POSIX printer-data store, through the platform layer and through the
// shipped library's entry points.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answering.h"
#include "failing_store_heap.h"
#include "hvlapi.h"
#include "platform/platform.h"
#include "platform/printer_store.h"
#include "platform/store_file.h"
#include "store_fixture.h"

namespace hvl {
namespace {

namespace fs = std::filesystem;
using testing::Read;
using testing::ReadValue;
using PrinterStore = testing::StoreTest;

TEST_F(PrinterStore, ReadsValuesAsTheSpoolerWould) {
    WritePrinter("Office.reg",
                 "; printer data of the office printer\n"
                 "\n"
                 "\"VrxUI_SilentModeTime\"=dword:01680528\n"
                 "\"Two\"=hex:34,12\n"
                 "\"Eight\"=hex:01,02,03,04,05,06,07,08\n"
                 "\"Text\"=\"Hi\"\n"
                 "this line is malformed and ignored\n"
                 "\"Broken\"=dword:12\n"
                 "\"Quote\\\"d\"=dword:00000001\n");
    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    ASSERT_NE(handle, nullptr);

    const Read dword = ReadValue(handle, u"VrxUI_SilentModeTime", 4);
    EXPECT_EQ(dword.status, platform::kSuccess);
    EXPECT_EQ(dword.type, platform::kTypeDword);
    EXPECT_EQ(dword.needed, 4u);
    EXPECT_EQ(dword.data, (std::vector<uint8_t>{0x28, 0x05, 0x68, 0x01}));

    const Read two = ReadValue(handle, u"two", 4);  // names compare without regard to case
    EXPECT_EQ(two.status, platform::kSuccess);
    EXPECT_EQ(two.type, platform::kTypeBinary);
    EXPECT_EQ(two.needed, 2u);
    EXPECT_EQ(two.data, (std::vector<uint8_t>{0x34, 0x12, 0xCC, 0xCC}));

    const Read eight = ReadValue(handle, u"Eight", 4);
    EXPECT_EQ(eight.status, platform::kErrorMoreData);
    EXPECT_EQ(eight.needed, 8u);
    EXPECT_EQ(eight.data, (std::vector<uint8_t>(4, 0xCC)));

    const Read text = ReadValue(handle, u"Text", 8);
    EXPECT_EQ(text.status, platform::kSuccess);
    EXPECT_EQ(text.type, platform::kTypeText);
    EXPECT_EQ(text.data, (std::vector<uint8_t>{'H', 0, 'i', 0, 0, 0, 0xCC, 0xCC}));

    EXPECT_EQ(ReadValue(handle, u"Broken", 4).status, platform::kErrorNotFound);
    EXPECT_EQ(ReadValue(handle, u"Missing", 4).status, platform::kErrorNotFound);
    EXPECT_EQ(ReadValue(handle, u"Quote\"d", 4).status, platform::kSuccess);
    platform::ClosePrinter(handle);
}

// Each line alone in a file: what a read of its value "V" gives. A line the
// spooler could not have written is skipped, not read in part.
TEST_F(PrinterStore, EachLineIsReadWholeOrSkipped) {
    const std::vector<uint8_t> kNone;
    const struct {
        const char* line;
        uint32_t type;  // 0: the line is skipped
        std::vector<uint8_t> value;
    } kLines[] = {
        {"\"V\"=dword:0a0B0c0D", platform::kTypeDword, {0x0D, 0x0C, 0x0B, 0x0A}},
        {"\"V\"=dword:abcdefAF", platform::kTypeDword, {0xAF, 0xEF, 0xCD, 0xAB}},
        {"\"V\"=hex:fF,0a,A0", platform::kTypeBinary, {0xFF, 0x0A, 0xA0}},
        {"\"V\"=hex:", platform::kTypeBinary, kNone},
        {"  \"V\"= \"a\\\\b\\c\" \t", platform::kTypeText, {'a', 0, '\\', 0, 'b', 0, '\\', 0, 'c', 0, 0, 0}},
        {"\"V\"=\"\xF0\x9F\x96\xA8\"", platform::kTypeText, {0x3D, 0xD8, 0xA8, 0xDD, 0, 0}},
        {"\"V\"=dword:0000000g", 0, kNone},
        {"\"V\"=dword:0000000G", 0, kNone},
        {"\"V\"=dword:0000000/", 0, kNone},
        {"\"V\"=dword:0000000:", 0, kNone},
        {"\"V\"=dword:000000001", 0, kNone},
        {"\"V\"=hex:1", 0, kNone},
        {"\"V\"=hex:1g", 0, kNone},
        {"\"V\"=hex:g1", 0, kNone},
        {"\"V\"=hex:01,", 0, kNone},
        {"\"V\"=hex:0102", 0, kNone},
        {"\"V\"=\"text\" junk", 0, kNone},
        {"\"V\"=\"unterminated", 0, kNone},
        {"\"V\"=\"ends in a backslash\\", 0, kNone},
        {"\"V\"=text", 0, kNone},
        {"\"V\"=", 0, kNone},
        {"\"V\"", 0, kNone},
        {"\"V\" dword:00000001", 0, kNone},
        {"\"V=dword:00000001", 0, kNone},
        {"V=dword:00000001", 0, kNone},
    };
    for (const auto& line : kLines) {
        SCOPED_TRACE(line.line);
        WritePrinter("Office.reg", std::string(line.line) + "\n");
        platform::PrinterHandle handle = nullptr;
        ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
        const Read read = ReadValue(handle, u"V", 16);
        if (line.type == 0) {
            EXPECT_EQ(read.status, platform::kErrorNotFound);
        } else {
            EXPECT_EQ(read.status, platform::kSuccess);
            EXPECT_EQ(read.type, line.type);
            ASSERT_EQ(read.needed, line.value.size());
            EXPECT_EQ(std::vector<uint8_t>(read.data.begin(), read.data.begin() + read.needed), line.value);
        }
        platform::ClosePrinter(handle);
    }
}

// A malformed line is parsed into the pool before it is found malformed and
// taken back: what it parses must stay inside the printer's block (the
// fixture checks the block's end when it is freed), and the values after it
// still read.
TEST_F(PrinterStore, AMalformedLineParsesNoFurtherThanThePool) {
    const char* const kMalformed[] = {
        "\"A name without any data\"",
        "\"Name\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,1",
        "\"T\"=\"a text with junk after it\" junk",
    };
    for (const char* malformed : kMalformed) {
        SCOPED_TRACE(malformed);
        WritePrinter("Office.reg", std::string(malformed) + "\n\"A\"=dword:00000007\n");
        platform::PrinterHandle handle = nullptr;
        ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
        const Read read = ReadValue(handle, u"A", 4);
        EXPECT_EQ(read.status, platform::kSuccess);
        EXPECT_EQ(read.data, (std::vector<uint8_t>{7, 0, 0, 0}));
        platform::ClosePrinter(handle);
        EXPECT_EQ(testing::StoreBlocksOverrun(), overrunBefore);
    }
}

// A printer's block is sized from its file's length before the file is
// parsed. These files come closest to that size: the most lines a file of
// its length can hold, the most UTF-16 a byte can give (in a line that is
// malformed only at its end, and in one that is not), and every prefix of
// a file of every kind of line. None may be parsed past the block.
TEST_F(PrinterStore, FilesThatFillTheirBlockAreParsedInsideIt) {
    // 500 empty names holding empty texts, the shortest well-formed line.
    std::string shortest;
    for (int i = 0; i < 500; ++i) shortest += i == 0 ? "\"\"=\"\"" : "\n\"\"=\"\"";
    WritePrinter("Office.reg", shortest);
    platform::StoredPrinter* printer = platform::LoadStoredPrinter(u"Office");
    ASSERT_NE(printer, nullptr);
    std::size_t listed = 0;
    std::size_t empty = 0;
    platform::StoredValueView view{};
    for (; platform::StoredValueAt(*printer, listed, &view); ++listed) {
        const bool isEmpty = view.nameUnits == 0 && view.type == platform::kTypeText && view.size == 2 &&
                             view.data[0] == 0 && view.data[1] == 0;
        if (isEmpty) ++empty;
    }
    platform::FreeStoredPrinter(printer);
    EXPECT_EQ(listed, 500u);
    EXPECT_EQ(empty, 500u) << "lines read back other than they were written";

    const std::string mixed =
        "\xEF\xBB\xBF; comment\n"
        "\"\"=\"\"\n"
        "  \"D\"=dword:0000002a \r\n"
        "\"H\"=hex:01,02,ff\n"
        "\"T\"=\"\\\\a\\\"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x96\xA8\"\n"
        "malformed\n"
        "\"N\\\\\\\"\\x\"=hex:\n"
        "\"E\"=hex:\n"
        "\"Z\"=\"zz\"";
    const std::string kFiles[] = {
        "\"" + std::string(3000, 'n'),
        "\"" + std::string(1500, 'n') + "\"=\"" + std::string(1500, 'v') + "\"",
        "\"" + std::string(1500, 'n') + "\"=\"" + std::string(1500, 'v') + "\" junk",
        mixed,
    };
    for (const std::string& file : kFiles) {
        for (std::size_t size = 1; size <= file.size(); ++size) {
            SCOPED_TRACE(::testing::PrintToString(file.substr(0, std::min<std::size_t>(size, 40))) + " of " +
                         std::to_string(size) + " bytes");
            WritePrinter("Office.reg", file.substr(0, size));
            platform::StoredPrinter* prefix = platform::LoadStoredPrinter(u"Office");
            EXPECT_NE(prefix, nullptr);
            platform::FreeStoredPrinter(prefix);
            ASSERT_EQ(testing::StoreBlocksOverrun(), overrunBefore);
            // The long lines are cut at their end, where they fill the block.
            if (file.size() > 1000 && size + 8 < file.size()) size = file.size() - 8;
        }
    }
    // The whole of the mixed file, as it reads.
    WritePrinter("Office.reg", mixed);
    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    EXPECT_EQ(ReadValue(handle, u"D", 4).data, (std::vector<uint8_t>{0x2a, 0, 0, 0}));
    EXPECT_EQ(ReadValue(handle, u"H", 4).data, (std::vector<uint8_t>{1, 2, 0xff, 0xCC}));
    const Read text = ReadValue(handle, u"T", 20);
    EXPECT_EQ(text.data, (std::vector<uint8_t>{'\\', 0, 'a', 0, '"', 0, 0xFC, 0, 0xAC, 0x20, 0x3D, 0xD8, 0xA8,
                                               0xDD, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC}));
    EXPECT_EQ(ReadValue(handle, u"N\\\"\\x", 4).status, platform::kSuccess);
    EXPECT_EQ(ReadValue(handle, u"E", 4).status, platform::kSuccess);
    EXPECT_EQ(ReadValue(handle, u"Z", 8).data, (std::vector<uint8_t>{'z', 0, 'z', 0, 0, 0, 0xCC, 0xCC}));
    EXPECT_EQ(ReadValue(handle, u"", 4).needed, 2u);
    platform::ClosePrinter(handle);
}

// What a tool lists of an open printer: its well-formed lines in the file's
// order, each name and value as parsed.
TEST_F(PrinterStore, ValueLinesAreListedInTheFilesOrder) {
    WritePrinter("Office.reg", "\"B\"=hex:01,02\nmalformed\n\"a\"=dword:00000007\n\"B\"=\"t\"\n");
    platform::StoredPrinter* printer = platform::LoadStoredPrinter(u"Office");
    ASSERT_NE(printer, nullptr);
    struct Line {
        std::u16string name;
        uint32_t type;
        std::vector<uint8_t> data;
    };
    const Line kLines[] = {
        {u"B", platform::kTypeBinary, {1, 2}},
        {u"a", platform::kTypeDword, {7, 0, 0, 0}},
        {u"B", platform::kTypeText, {'t', 0, 0, 0}},
    };
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        SCOPED_TRACE(i);
        platform::StoredValueView view{};
        ASSERT_TRUE(platform::StoredValueAt(*printer, i, &view));
        std::u16string name;
        for (uint32_t k = 0; k < view.nameUnits; ++k) {
            name += static_cast<char16_t>(view.name[2 * k] | (view.name[2 * k + 1] << 8));
        }
        EXPECT_EQ(name, kLines[i].name);
        EXPECT_EQ(view.type, kLines[i].type);
        EXPECT_EQ(std::vector<uint8_t>(view.data, view.data + view.size), kLines[i].data);
    }
    platform::StoredValueView untouched{nullptr, 99, nullptr, 99, 99};
    EXPECT_FALSE(platform::StoredValueAt(*printer, std::size(kLines), &untouched));
    EXPECT_EQ(untouched.nameUnits, 99u);
    EXPECT_FALSE(platform::StoredValueAt(*printer, 0, nullptr));
    platform::FreeStoredPrinter(printer);
}

// The calls a caller may make with null or empty arguments: each is refused
// or ignored, none is followed.
TEST_F(PrinterStore, NullArgumentsAreRefusedOrIgnored) {
    using namespace std::string_literals;
    WritePrinter("Office.reg", "\"A\"=dword:00000006\n\"Empty\"=hex:\n\"Nul\0Inside\"=hex:01\n"s);
    EXPECT_FALSE(platform::OpenPrinter(u"Office", nullptr));
    platform::ClosePrinter(nullptr);
    uint32_t type = 0;
    uint32_t needed = 0;
    uint8_t data[4] = {};
    EXPECT_EQ(platform::GetPrinterData(nullptr, u"A", &type, data, 4, &needed), platform::kErrorInvalidHandle);

    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    EXPECT_EQ(platform::GetPrinterData(handle, nullptr, &type, data, 4, &needed), platform::kErrorNotFound);
    // The type and size words are optional; the value still arrives.
    EXPECT_EQ(platform::GetPrinterData(handle, u"A", nullptr, data, 4, nullptr), platform::kSuccess);
    EXPECT_EQ(data[0], 6);
    // An empty value needs no buffer; a value that is not empty does.
    EXPECT_EQ(platform::GetPrinterData(handle, u"Empty", &type, nullptr, 0, &needed), platform::kSuccess);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(platform::GetPrinterData(handle, u"A", &type, nullptr, 4, &needed), platform::kErrorMoreData);
    EXPECT_EQ(needed, 4u);
    // A value name that is a prefix of the stored one names no value, nor
    // does one that ends where a stored name holds a NUL.
    EXPECT_EQ(platform::GetPrinterData(handle, u"Emp", &type, data, 4, &needed), platform::kErrorNotFound);
    EXPECT_EQ(platform::GetPrinterData(handle, u"Nul", &type, data, 4, &needed), platform::kErrorNotFound);
    platform::ClosePrinter(handle);

    EXPECT_EQ(platform::LoadStoredPrinter(nullptr), nullptr);
    platform::FreeStoredPrinter(nullptr);
    platform::StoreFile file;
    EXPECT_FALSE(platform::ReadPrinterFile("Office", nullptr));
    // A NUL would end the file name early and name another file.
    WritePrinter("Off.reg", "\"A\"=dword:00000001\n");
    EXPECT_FALSE(platform::ReadPrinterFile(std::string_view("Off\0ice", 7), &file));
    platform::GetLocalTime(nullptr);
}

TEST_F(PrinterStore, NamesThatCouldLeaveTheDirectoryCannotBeOpened) {
    WritePrinter("Office.reg", "\"A\"=dword:00000001\n");
    fs::create_directories(directory / "sub");
    WritePrinter("sub/Inner.reg", "\"A\"=dword:00000001\n");
    std::ofstream(directory.parent_path() / "Outside.reg") << "\"A\"=dword:00000001\n";
    const std::u16string unpaired(1, static_cast<char16_t>(0xD800));
    // "Office" with an unpaired surrogate inside: no UTF-8 file name holds it.
    const std::u16string unpairedInside{u'O', u'f', u'f', static_cast<char16_t>(0xDC00), u'i', u'c', u'e'};
    const std::u16string names[] = {u"",         u".",         u"..",           u"sub/Inner",
                                    u"sub\\Inner", u"../Outside", u"Office.reg", u"Nobody",
                                    unpaired,     unpairedInside, u"sub"};
    for (const std::u16string& name : names) {
        platform::PrinterHandle handle = nullptr;
        EXPECT_FALSE(platform::OpenPrinter(name.c_str(), &handle)) << name.size();
        EXPECT_EQ(handle, nullptr);
    }
    fs::remove(directory.parent_path() / "Outside.reg");
    platform::PrinterHandle handle = nullptr;
    EXPECT_FALSE(platform::OpenPrinter(nullptr, &handle));
    EXPECT_TRUE(platform::OpenPrinter(u"Office", &handle));
    platform::ClosePrinter(handle);
}

TEST_F(PrinterStore, NonAsciiNamesAreStoredAsUtf8) {
    WritePrinter("B\xC3\xBCro \xE2\x82\xAC.reg", "\"A\"=dword:00000002\n");
    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"B\u00FCro \u20AC", &handle));
    EXPECT_EQ(ReadValue(handle, u"A", 4).data[0], 2);
    platform::ClosePrinter(handle);
}

TEST_F(PrinterStore, TextThatIsNotWellFormedUtf8MakesItsLineMalformed) {
    WritePrinter("Office.reg",
                 "\"Kept\"=\"ok\"\n"
                 "\"Kept\"=\"\xC0\xAF\"\n"  // an overlong '/' does not override the line before
                 "\"Umlaut\"=\"\xC3\xBC\"\n"
                 "\"Overlong\"=\"\xE0\x80\xAF\"\n"
                 "\"Surrogate\"=\"\xED\xA0\x80\"\n"
                 "\"Beyond\"=\"\xF4\x90\x80\x80\"\n"
                 "\"Cut\"=\"ab\xC3\"\n");
    platform::PrinterHandle handle = nullptr;
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    const struct {
        std::string name;  // ASCII
        uint32_t status;
        std::vector<uint8_t> data;
    } kReads[] = {
        {"Kept", platform::kSuccess, {'o', 0, 'k', 0, 0, 0, 0xCC, 0xCC}},
        {"Umlaut", platform::kSuccess, {0xFC, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC}},
        {"Overlong", platform::kErrorNotFound, std::vector<uint8_t>(8, 0xCC)},
        {"Surrogate", platform::kErrorNotFound, std::vector<uint8_t>(8, 0xCC)},
        {"Beyond", platform::kErrorNotFound, std::vector<uint8_t>(8, 0xCC)},
        {"Cut", platform::kErrorNotFound, std::vector<uint8_t>(8, 0xCC)},
    };
    for (const auto& expected : kReads) {
        SCOPED_TRACE(expected.name);
        const Read read = ReadValue(handle, std::u16string(expected.name.begin(), expected.name.end()), 8);
        EXPECT_EQ(read.status, expected.status);
        EXPECT_EQ(read.data, expected.data);
    }
    // A value name with an unpaired surrogate names no line.
    const std::u16string unpaired{u'K', u'e', static_cast<char16_t>(0xD800), u'p', u't'};
    EXPECT_EQ(ReadValue(handle, unpaired, 8).status, platform::kErrorNotFound);
    platform::ClosePrinter(handle);
}

TEST_F(PrinterStore, EntryPointsOpenThePrinterByNameForTheCall) {
    WritePrinter("Office.reg", "\"A\"=dword:00000002\n");
    const test::Request request = test::Request(0).PrinterName(u"Office");
    // Opening by name must not change what a constant item answers.
    const test::Answer size = test::Ask(test::ExportedCall(HVL_AccessRootDataBase, 0x0002, request.Record()), 0, true);
    EXPECT_EQ(size.result, RESULT_MORE_DATA);
    EXPECT_EQ(size.size, 10u);
    const test::Request unknown = test::Request(0).PrinterName(u"../Office");
    EXPECT_EQ(test::Ask(test::ExportedCall(HVL_AccessRootDataBase, 0x0002, unknown.Record()), 0, true).result,
              RESULT_MORE_DATA);
}

TEST_F(PrinterStore, AByteOrderMarkStartsTheFileNotItsFirstName) {
    const struct {
        const char* contents;
        uint32_t status;
    } kFiles[] = {
        {"\xEF\xBB\xBF\"A\"=dword:00000007\n", platform::kSuccess},
        {"\xEF\xBB\xBF\"A\"=dword:00000007", platform::kSuccess},
        {"\xEF\xBB\xBF\r\n\"A\"=dword:00000007\r\n", platform::kSuccess},
        // Only the file's start may carry one: elsewhere it is text on a line.
        {"; comment\n\xEF\xBB\xBF\"A\"=dword:00000007\n", platform::kErrorNotFound},
        {"\xEF\xBB\xBF\xEF\xBB\xBF\"A\"=dword:00000007\n", platform::kErrorNotFound},
        // Nor is the start of one, or one with a byte off, a mark.
        {"\xEF\xBB\"A\"=dword:00000007\n", platform::kErrorNotFound},
        {"\xEF\xBC\xBF\"A\"=dword:00000007\n", platform::kErrorNotFound},
        {"\xEF\xBB\xBF", platform::kErrorNotFound},
    };
    for (const auto& file : kFiles) {
        SCOPED_TRACE(::testing::PrintToString(std::string(file.contents)));
        WritePrinter("Office.reg", file.contents);
        platform::PrinterHandle handle = nullptr;
        ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
        const Read read = ReadValue(handle, u"A", 4);
        EXPECT_EQ(read.status, file.status);
        if (file.status == platform::kSuccess) {
            EXPECT_EQ(read.data[0], 7);
        }
        platform::ClosePrinter(handle);
    }
}

// Runs body in a child process that an alarm ends after `seconds`: a read
// that blocks, or grows without bound, fails the test instead of hanging it.
// What the child writes to stderr shows in the failure.
void ExpectEndsWithin(unsigned seconds, const std::function<bool()>& body) {
    EXPECT_EXIT((::alarm(seconds), std::_Exit(body() ? 0 : 1)), ::testing::ExitedWithCode(0), "");
}

TEST_F(PrinterStore, OnlyARegularFileOfAtMostOneMebibyteInTheDirectoryIsAPrinter) {
    const fs::path outside = directory.parent_path() / (directory.filename().string() + "-outside.reg");
    std::ofstream(outside) << "\"A\"=dword:00000001\n";
    WritePrinter("Inside.reg", "\"A\"=dword:00000001\n");
    fs::create_symlink(outside, directory / "Outside.reg");
    fs::create_symlink(directory / "Inside.reg", directory / "LinkInside.reg");
    fs::create_symlink("/dev/zero", directory / "Zero.reg");
    fs::create_symlink(directory / "Nowhere", directory / "Dangling.reg");
    ASSERT_EQ(::mkfifo((directory / "Fifo.reg").c_str(), 0600), 0);
    fs::create_directories(directory / "Folder.reg");
    // A sparse gibibyte, and the sizes either side of the limit with a value
    // on their last line, so that an accepted file is seen to be read whole.
    const auto sized = [&](const char* name, uintmax_t size) {
        const std::string line = "\n\"A\"=dword:00000001\n";
        std::ofstream(directory / name) << std::string(size - line.size(), ' ') << line;
    };
    sized("Limit.reg", std::size_t{1} << 20);
    sized("OverLimit.reg", (std::size_t{1} << 20) + 1);
    std::ofstream(directory / "Huge.reg").close();
    fs::resize_file(directory / "Huge.reg", uintmax_t{1} << 30);

    const struct {
        const char16_t* name;
        bool opens;
    } kPrinters[] = {
        {u"Inside", true},  {u"Limit", true},     {u"Outside", false}, {u"LinkInside", false},
        {u"Zero", false},   {u"Dangling", false}, {u"Fifo", false},    {u"Folder", false},
        {u"OverLimit", false}, {u"Huge", false},
    };
    const auto opensAsExpected = [&] {
        bool held = true;
        for (const auto& printer : kPrinters) {
            platform::PrinterHandle handle = nullptr;
            const bool opened = platform::OpenPrinter(printer.name, &handle);
            const bool read = ReadValue(handle, u"A", 4).status == platform::kSuccess;
            if (opened != printer.opens || read != printer.opens) {
                const std::u16string_view name(printer.name);
                std::fprintf(stderr, "%s: opened %d, read %d\n", std::string(name.begin(), name.end()).c_str(),
                             opened, read);
                held = false;
            }
            if (opened) platform::ClosePrinter(handle);
        }
        return held;
    };
    ExpectEndsWithin(5, opensAsExpected);
    // Seen not to block, the opens run again in this process, whose
    // coverage counters a run of the child's would not reach.
    if (!HasFailure()) {
        EXPECT_TRUE(opensAsExpected());
    }
    // The store directory itself may be a link.
    const fs::path linked = directory.parent_path() / (directory.filename().string() + "-link");
    fs::create_directory_symlink(directory, linked);
    ::setenv("HVL_PRINTER_DATA_DIR", linked.c_str(), 1);
    platform::PrinterHandle handle = nullptr;
    EXPECT_TRUE(platform::OpenPrinter(u"Inside", &handle));
    platform::ClosePrinter(handle);
    fs::remove(linked);
    fs::remove(outside);
}

// Another hard link is another name of the same file, perhaps outside the
// store where others may write: a file with one is refused, as a symbolic
// link is, until the other name is gone.
TEST_F(PrinterStore, AFileWithAnotherHardLinkIsNoPrinter) {
    const fs::path outside = directory.parent_path() / (directory.filename().string() + "-outside.reg");
    std::ofstream(outside) << "\"A\"=dword:00000001\n";
    WritePrinter("Single.reg", "\"A\"=dword:00000001\n");
    WritePrinter("Pair.reg", "\"A\"=dword:00000001\n");
    ASSERT_EQ(::link(outside.c_str(), (directory / "FromOutside.reg").c_str()), 0);
    ASSERT_EQ(::link((directory / "Pair.reg").c_str(), (directory / "PairToo.reg").c_str()), 0);
    const auto opens = [](const char16_t* name) {
        platform::StoredPrinter* printer = platform::LoadStoredPrinter(name);
        platform::FreeStoredPrinter(printer);
        return printer != nullptr;
    };
    EXPECT_TRUE(opens(u"Single"));
    EXPECT_FALSE(opens(u"FromOutside"));
    EXPECT_FALSE(opens(u"Pair"));
    EXPECT_FALSE(opens(u"PairToo"));
    EXPECT_EQ(testing::StoreBlocksHeld(), 0);
    fs::remove(directory / "PairToo.reg");
    fs::remove(outside);
    EXPECT_TRUE(opens(u"Pair"));
    EXPECT_TRUE(opens(u"FromOutside"));
}

// A file that shrinks between fstat and read is being rewritten in place:
// what read gives may be half of it, which can parse as well-formed lines
// that were never written as such. The open fails; bytes appended after
// fstat are left unread. The change is made as the open allocates the
// block the file is read into, with the file open and checked.
TEST_F(PrinterStore, AFileThatShrinksWhileItIsReadIsNotOpened) {
    const std::string kFile = "\"B\"=hex:01,02,03,04\n";
    const fs::path file = directory / "Office.reg";
    const struct {
        const char* label;
        std::function<void()> change;
        bool opens;
    } kChanges[] = {
        {"cut at a comma", [&] { fs::resize_file(file, kFile.find(",03")); }, false},
        {"emptied", [&] { fs::resize_file(file, 0); }, false},
        {"its newline cut", [&] { fs::resize_file(file, kFile.size() - 1); }, false},
        {"appended to", [&] { std::ofstream(file, std::ios::app) << "\"C\"=dword:00000001\n"; }, true},
        {"left alone", [] {}, true},
    };
    for (const auto& change : kChanges) {
        SCOPED_TRACE(change.label);
        WritePrinter("Office.reg", kFile);
        testing::BeforeNextStoreAllocation(change.change);
        platform::StoredPrinter* printer = platform::LoadStoredPrinter(u"Office");
        testing::BeforeNextStoreAllocation({});
        EXPECT_EQ(printer != nullptr, change.opens);
        if (printer != nullptr) {
            uint8_t data[8] = {};
            uint32_t needed = 0;
            EXPECT_EQ(platform::ReadStoredValue(*printer, u"B", nullptr, data, sizeof data, &needed),
                      platform::kSuccess);
            EXPECT_EQ(std::vector<uint8_t>(data, data + needed), (std::vector<uint8_t>{1, 2, 3, 4}));
            EXPECT_EQ(platform::ReadStoredValue(*printer, u"C", nullptr, data, sizeof data, &needed),
                      platform::kErrorNotFound);
            platform::FreeStoredPrinter(printer);
        }
        EXPECT_EQ(testing::StoreBlocksHeld(), 0);
    }
}

TEST_F(PrinterStore, AnOpenPrinterKeepsTheValuesItWasOpenedWith) {
    // What takes the file's place after the open is never read: not a FIFO
    // with no writer, not an endless device, not another file.
    const struct {
        const char* label;
        std::function<void(const fs::path&)> replace;
    } kSwaps[] = {
        {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"other values", [](const fs::path& file) { std::ofstream(file) << "\"A\"=dword:00000009\n"; }},
        {"nothing", [](const fs::path&) {}},
    };
    for (const auto& swap : kSwaps) {
        SCOPED_TRACE(swap.label);
        const fs::path file = directory / "Office.reg";
        WritePrinter("Office.reg", "\"A\"=dword:00000005\n");
        platform::PrinterHandle handle = nullptr;
        ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
        fs::remove(file);
        swap.replace(file);
        ExpectEndsWithin(1, [&] {
            const Read read = ReadValue(handle, u"A", 4);
            return read.status == platform::kSuccess && read.data[0] == 5 &&
                   ReadValue(handle, u"B", 4).status == platform::kErrorNotFound;
        });
        platform::ClosePrinter(handle);
        fs::remove(file);
    }
}

// Sets the process locale for a scope, if the system has it.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    [[nodiscard]] bool set() const { return set_; }

private:
    bool set_;
};

TEST_F(PrinterStore, ValueNamesFoldOnlyAsciiCaseUnderAnyLocale) {
    WritePrinter("Office.reg",
                 "\"VrxUI_SilentModeTime\"=dword:00000001\n"
                 "\"\xC3\x84rger\"=dword:00000002\n"  // "Ärger"
                 // Not UTF-8: a Latin-1 folding of its first byte would turn
                 // it into the UTF-8 of U+3924 followed by 'a'.
                 "\"\xC3\xA4\xA4" "a\"=dword:00000003\n");
    const struct {
        const char16_t* query;
        uint32_t status;
    } kQueries[] = {
        {u"vrxui_silentmodetime", platform::kSuccess},
        {u"VRXUI_SILENTMODETIME", platform::kSuccess},
        {u"\u00C4RGER", platform::kSuccess},
        {u"\u00E4rger", platform::kErrorNotFound},  // non-ASCII letters keep their case
        {u"\u3924a", platform::kErrorNotFound},
    };
    // The setup installs these with locales-all.
    const char* const kLocales[] = {"C", "tr_TR.UTF-8", "de_DE.ISO-8859-1"};
    for (const char* locale : kLocales) {
        if (!ProcessLocale(locale).set()) GTEST_SKIP() << "locale " << locale << " is not installed";
    }
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const ProcessLocale scope(locale);
        platform::PrinterHandle handle = nullptr;
        ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
        for (const auto& query : kQueries) {
            EXPECT_EQ(ReadValue(handle, query.query, 4).status, query.status)
                << ::testing::PrintToString(std::u16string(query.query));
        }
        platform::ClosePrinter(handle);
    }
}

// An unterminated name that runs into a page no one may read: a length check
// that looks for the name's end first faults.
class GuardedName {
public:
    // `units` code units of `unit`, ending where the guard page begins.
    GuardedName(std::size_t units, char16_t unit) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        size_ = (units * sizeof(char16_t) + page - 1) / page * page + page;
        base_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(base_, MAP_FAILED);
        auto* guard = static_cast<char*>(base_) + size_ - page;
        EXPECT_EQ(::mprotect(guard, page, PROT_NONE), 0);
        name_ = reinterpret_cast<char16_t*>(guard) - units;
        std::fill(name_, name_ + units, unit);
    }
    ~GuardedName() { ::munmap(base_, size_); }
    GuardedName(const GuardedName&) = delete;
    GuardedName& operator=(const GuardedName&) = delete;
    [[nodiscard]] const char16_t* get() const { return name_; }

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
    char16_t* name_ = nullptr;
};

TEST_F(PrinterStore, OverlongNamesAreRefusedWithoutLookingForTheirEnd) {
    const std::string longest(250, 'P');
    WritePrinter(longest + ".reg", "\"A\"=dword:00000001\n");
    const struct {
        std::u16string name;
        bool opens;
    } kNames[] = {
        {std::u16string(250, u'P'), true},
        {std::u16string(251, u'P'), false},
        {std::u16string(126, u'\u00E9'), false},  // 126 units, 252 UTF-8 bytes
        {std::u16string(250, u'\u20AC'), false},  // 250 units, 750 UTF-8 bytes
    };
    for (const auto& name : kNames) {
        platform::PrinterHandle handle = nullptr;
        EXPECT_EQ(platform::OpenPrinter(name.name.c_str(), &handle), name.opens) << name.name.size();
        if (handle != nullptr) platform::ClosePrinter(handle);
    }

    // No terminator before a guard page, for the platform and the entry
    // points: a printer name of 2^17 units, a value name of a page's worth.
    const GuardedName printerName(std::size_t{1} << 17, u'P');
    platform::PrinterHandle handle = nullptr;
    EXPECT_FALSE(platform::OpenPrinter(printerName.get(), &handle));
    const test::Request request = test::Request(0).PrinterName(printerName.get());
    EXPECT_EQ(test::Ask(test::ExportedCall(HVL_AccessRootDataBase, 0x0002, request.Record()), 0, true).result,
              RESULT_MORE_DATA);

    WritePrinter("Office.reg", "\"AAAA\"=dword:00000001\n\"B\"=dword:00000002\n");
    ASSERT_TRUE(platform::OpenPrinter(u"Office", &handle));
    const GuardedName valueName(2048, u'A');
    EXPECT_EQ(ReadValue(handle, valueName.get(), 4).status, platform::kErrorNotFound);
    platform::ClosePrinter(handle);
}

TEST_F(PrinterStore, EveryAllocationFailureFailsTheOpenAndLeavesNothingHeld) {
    WritePrinter("Office.reg", "\"A\"=dword:00000004\n\"T\"=\"text\"\n");
    WritePrinter("Empty.reg", "");
    for (const char16_t* name : {u"Office", u"Empty"}) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(name)));
        std::size_t failures = 0;
        for (std::size_t n = 1;; ++n) {
            testing::FailStoreAllocation(n);
            platform::PrinterHandle handle = nullptr;
            const bool opened = platform::OpenPrinter(name, &handle);
            const std::size_t calls = testing::StoreAllocations();
            if (opened) {
                EXPECT_LT(calls, n) << "opened although allocation " << n << " failed";
                if (name == std::u16string_view(u"Office")) {
                    EXPECT_EQ(ReadValue(handle, u"A", 4).data[0], 4);
                }
                platform::ClosePrinter(handle);
                EXPECT_EQ(testing::StoreBlocksHeld(), 0);
                break;
            }
            ++failures;
            EXPECT_EQ(handle, nullptr);
            EXPECT_EQ(testing::StoreBlocksHeld(), 0) << "after failing allocation " << n;
            ASSERT_LT(n, 16u) << "the open never succeeds";
        }
        // Each block the open takes was made to fail once; none at all would
        // mean the store does not allocate through its heap.
        EXPECT_GT(failures, 0u);
    }
    testing::FailStoreAllocation(0);
}

// Sets the variables that name the store, and the working directory, for a
// scope, and puts back what they were.
class StoreEnvironment {
public:
    StoreEnvironment() {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            const char* value = std::getenv(kVariables[i]);
            saved_[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~StoreEnvironment() {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) Set(kVariables[i], saved_[i]);
        fs::current_path(workingDirectory_);
    }
    StoreEnvironment(const StoreEnvironment&) = delete;
    StoreEnvironment& operator=(const StoreEnvironment&) = delete;

    static void Set(const char* variable, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(variable, value->c_str(), 1);
        } else {
            ::unsetenv(variable);
        }
    }

private:
    static constexpr const char* kVariables[] = {"HVL_PRINTER_DATA_DIR", "XDG_CONFIG_HOME", "HOME"};
    std::optional<std::string> saved_[std::size(kVariables)];
    fs::path workingDirectory_ = fs::current_path();
};

// The first of HVL_PRINTER_DATA_DIR, XDG_CONFIG_HOME and HOME that is set to
// an absolute path names the store, whether its directory
// exists or not. Each candidate store here holds printer P with a value of
// its own; the relative settings would name real stores, as the test runs
// in their parent directory. Paths past the length opened in one call are
// opened through the store directory's descriptor, with the same result.
TEST(PrinterStoreDirectory, IsTheFirstUsableSettingOfTheEnvironment) {
    const StoreEnvironment restore;
    const fs::path root = fs::temp_directory_path() / ("hvl-environment-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const struct {
        fs::path store;
        int value;
    } kStores[] = {{root / "data", 1}, {root / "xdg/hvl/printers", 2}, {root / "home/.config/hvl/printers", 3}};
    for (const auto& store : kStores) {
        fs::create_directories(store.store);
        std::ofstream(store.store / "P.reg") << "\"A\"=dword:0000000" << store.value << "\n";
    }
    fs::current_path(root);
    // A path that names the same directory in well over a kilobyte.
    const auto longWay = [](const fs::path& path) {
        std::string way = path.string();
        for (int i = 0; i < 700; ++i) way += "/.";
        return way;
    };
    const std::optional<std::string> kUnset;
    const std::string data = (root / "data").string();
    const std::string xdg = (root / "xdg").string();
    const std::string home = (root / "home").string();
    const std::string nowhere = (root / "nowhere").string();
    const struct {
        std::optional<std::string> dataDir, xdgConfigHome, home;
        const char* variable;  // null: no store is named
        int value;             // 0: printer P cannot be opened
    } kCases[] = {
        {data, xdg, home, "HVL_PRINTER_DATA_DIR", 1},
        {data + "/", kUnset, kUnset, "HVL_PRINTER_DATA_DIR", 1},
        // A relative setting is ignored, as the XDG rules ignore a relative
        // XDG_CONFIG_HOME: it would name another store in every directory.
        {std::string("data"), kUnset, home, "HOME", 3},
        {std::string("./data"), xdg, home, "XDG_CONFIG_HOME", 2},
        {kUnset, kUnset, std::string("home"), nullptr, 0},
        {std::string("data"), std::string("xdg"), std::string("home"), nullptr, 0},
        {longWay(data), kUnset, kUnset, "HVL_PRINTER_DATA_DIR", 1},
        {nowhere, xdg, home, "HVL_PRINTER_DATA_DIR", 0},
        {longWay(nowhere), xdg, home, "HVL_PRINTER_DATA_DIR", 0},
        {std::string(""), xdg, home, "XDG_CONFIG_HOME", 2},
        {kUnset, xdg + "/", home, "XDG_CONFIG_HOME", 2},
        {kUnset, longWay(xdg), home, "XDG_CONFIG_HOME", 2},
        {kUnset, nowhere, home, "XDG_CONFIG_HOME", 0},
        {kUnset, kUnset, home, "HOME", 3},
        {kUnset, std::string(""), home, "HOME", 3},
        {kUnset, std::string("xdg"), home, "HOME", 3},
        {kUnset, std::string("./xdg"), home, "HOME", 3},
        {kUnset, std::string("xdg"), kUnset, nullptr, 0},
        {std::string(""), std::string(""), std::string(""), nullptr, 0},
        {kUnset, kUnset, kUnset, nullptr, 0},
    };
    for (const auto& setting : kCases) {
        SCOPED_TRACE(::testing::PrintToString(setting.dataDir.value_or("(unset)").substr(0, 60)) + " " +
                     ::testing::PrintToString(setting.xdgConfigHome.value_or("(unset)").substr(0, 60)) + " " +
                     ::testing::PrintToString(setting.home.value_or("(unset)").substr(0, 60)));
        StoreEnvironment::Set("HVL_PRINTER_DATA_DIR", setting.dataDir);
        StoreEnvironment::Set("XDG_CONFIG_HOME", setting.xdgConfigHome);
        StoreEnvironment::Set("HOME", setting.home);
        platform::StoreDirectoryName name{};
        const bool named = platform::NameStoreDirectory(&name);
        EXPECT_EQ(named, setting.variable != nullptr);
        if (named && setting.variable != nullptr) {
            EXPECT_STREQ(name.variable, setting.variable);
        }
        platform::StoredPrinter* printer = platform::LoadStoredPrinter(u"P");
        EXPECT_EQ(printer != nullptr, setting.value != 0);
        if (printer != nullptr) {
            uint8_t value[4] = {};
            EXPECT_EQ(platform::ReadStoredValue(*printer, u"A", nullptr, value, sizeof value, nullptr),
                      platform::kSuccess);
            EXPECT_EQ(value[0], setting.value);
            platform::FreeStoredPrinter(printer);
        }
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
}

TEST_F(PrinterStore, ACancelledThreadFinishesReadingThePrinterFirst) {
    // A cancellation pending while the file is opened and read does not act
    // inside the library, whose frames hold a descriptor and a block that no
    // cleanup would release: the read returns. (The thread then holds the
    // cancellation off and ends normally, which the sanitizers' thread
    // bookkeeping follows.)
    WritePrinter("Office.reg", "\"A\"=dword:00000005\n");
    struct Outcome {
        bool opened = false;
        bool returned = false;
    } outcome;
    pthread_t thread{};
    ASSERT_EQ(pthread_create(
                  &thread, nullptr,
                  [](void* argument) -> void* {
                      auto* result = static_cast<Outcome*>(argument);
                      pthread_cancel(pthread_self());
                      platform::PrinterHandle handle = nullptr;
                      result->opened = platform::OpenPrinter(u"Office", &handle);
                      result->returned = true;
                      int state = 0;
                      pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
                      if (result->opened) platform::ClosePrinter(handle);
                      return argument;
                  },
                  &outcome),
              0);
    void* exitValue = nullptr;
    ASSERT_EQ(pthread_join(thread, &exitValue), 0);
    EXPECT_EQ(exitValue, &outcome) << "the thread was cancelled inside the library";
    EXPECT_TRUE(outcome.returned);
    EXPECT_TRUE(outcome.opened);
}

}  // namespace
}  // namespace hvl
