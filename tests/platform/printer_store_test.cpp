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
#include <string>
#include <string_view>
#include <vector>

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
// taken back. One ahead of the last well-formed line meets a pool counted
// without it: what it parses must stay inside the pool (the fixture checks
// the block's end when it is freed), and the values after it still read.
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
    WritePrinter("Office.reg", "\"A\"=dword:00000006\n\"Empty\"=hex:\n");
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
    // A value name that is a prefix of the stored one names no value.
    EXPECT_EQ(platform::GetPrinterData(handle, u"Emp", &type, data, 4, &needed), platform::kErrorNotFound);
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
    const RequestRecord request{nullptr, 0, 0, nullptr, 0, nullptr, u"Office"};
    uint32_t needed = 0;
    // Opening by name must not change what a constant item answers.
    EXPECT_EQ(HVL_AccessRootDataBase(0x0002, &request, 0, nullptr, &needed), RESULT_MORE_DATA);
    EXPECT_EQ(needed, 10u);
    const RequestRecord unknown{nullptr, 0, 0, nullptr, 0, nullptr, u"../Office"};
    EXPECT_EQ(HVL_AccessRootDataBase(0x0002, &unknown, 0, nullptr, &needed), RESULT_MORE_DATA);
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
    ExpectEndsWithin(5, [&] {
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
    });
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
    const RequestRecord request{nullptr, 0, 0, nullptr, 0, nullptr, printerName.get()};
    uint32_t needed = 0;
    EXPECT_EQ(HVL_AccessRootDataBase(0x0002, &request, 0, nullptr, &needed), RESULT_MORE_DATA);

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

TEST(PrinterStoreDirectory, FallsBackToTheUserConfigDirectory) {
    const fs::path home = fs::temp_directory_path() / ("hvl-home-" + std::to_string(::getpid()));
    fs::create_directories(home / ".config/hvl/printers");
    std::ofstream(home / ".config/hvl/printers/Home.reg") << "\"A\"=dword:00000003\n";
    const char* savedHome = std::getenv("HOME");
    const std::string restoreHome = savedHome ? savedHome : "";
    ::unsetenv("HVL_PRINTER_DATA_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
    platform::PrinterHandle handle = nullptr;
    EXPECT_TRUE(platform::OpenPrinter(u"Home", &handle));
    if (handle) platform::ClosePrinter(handle);
    ::setenv("XDG_CONFIG_HOME", (home / "xdg").c_str(), 1);
    handle = nullptr;
    EXPECT_FALSE(platform::OpenPrinter(u"Home", &handle));
    // An empty setting counts as none; with no HOME either there is no store.
    ::setenv("HVL_PRINTER_DATA_DIR", "", 1);
    ::setenv("XDG_CONFIG_HOME", "", 1);
    handle = nullptr;
    EXPECT_TRUE(platform::OpenPrinter(u"Home", &handle));
    if (handle) platform::ClosePrinter(handle);
    ::unsetenv("HOME");
    handle = nullptr;
    EXPECT_FALSE(platform::OpenPrinter(u"Home", &handle));
    ::unsetenv("HVL_PRINTER_DATA_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", restoreHome.c_str(), 1);
    fs::remove_all(home);
}

TEST_F(PrinterStore, ACancelledThreadFinishesReadingThePrinterFirst) {
    // A cancellation pending while the file is opened and read does not act
    // inside the library, whose frames cannot be unwound through: the read
    // returns. (The thread then holds the cancellation off and ends
    // normally, which the sanitizers' thread bookkeeping follows.)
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
