// The POSIX printer-data store, through the platform layer and through the
// shipped library's entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hvlapi.h"
#include "platform/platform.h"

namespace hvl {
namespace {

namespace fs = std::filesystem;

class PrinterStore : public ::testing::Test {
protected:
    fs::path directory;

    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("hvl-store-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        ::setenv("HVL_PRINTER_DATA_DIR", directory.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("HVL_PRINTER_DATA_DIR");
        fs::remove_all(directory);
    }
    void WritePrinter(const std::string& fileName, const std::string& contents) {
        std::ofstream(directory / fileName) << contents;
    }
};

struct Read {
    uint32_t status;
    uint32_t type;
    uint32_t needed;
    std::vector<uint8_t> data;
};

Read ReadValue(platform::PrinterHandle handle, const std::u16string& name, uint32_t size) {
    Read read{0, 0, 0, std::vector<uint8_t>(size, 0xCC)};
    read.status = platform::GetPrinterData(handle, name.c_str(), &read.type, read.data.data(), size, &read.needed);
    return read;
}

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
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", restoreHome.c_str(), 1);
    fs::remove_all(home);
}

}  // namespace
}  // namespace hvl
