// hvldb_printers_posix_test.cpp - hvldb printers and --printer on POSIX
// systems: the printers of the printer-data store, each with its values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

// A printer-data store of one printer, named for the child through the
// environment for the test's length.
class HvldbPrinters : public testing::Test {
protected:
    void SetUp() override {
        store_ = testing::TempDir() + "hvldb_store_" + std::to_string(ProcessId());
        std::filesystem::create_directories(store_);
        std::ofstream(store_ + "/Office.reg", std::ios::binary)
            << "\xEF\xBB\xBF; exported\n\"Copies\"=dword:00000001\n\"Blob\"=hex:07\n\"Title\"=\"Caf\xC3\xA9\"\n"
               "not a value line\n\"Copies\"=dword:0000012c\n\"Blob\"=hex:01,02,ff\n";
        ASSERT_EQ(setenv("HVL_PRINTER_DATA_DIR", store_.c_str(), 1), 0);
    }
    void TearDown() override {
        unsetenv("HVL_PRINTER_DATA_DIR");
        std::filesystem::remove_all(store_);
    }
    std::string store_;
};

TEST_F(HvldbPrinters, ListsEachPrinterWithItsValuesDecoded) {
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line :
         {"store " + store_ + " (from HVL_PRINTER_DATA_DIR): 1 printer\n", std::string("\"Office\": 3 values\n"),
          std::string("  \"Copies\"  dword 300 (0x0000012C)\n"), std::string("  \"Title\"   text \"Caf\xC3\xA9\"\n"),
          std::string("  \"Blob\"    binary 3 bytes: 01 02 FF\n")}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
}

// Names that differ only in ASCII case name one value, as the store reads
// them: listed once, with the value a lookup finds (the last line's).
TEST_F(HvldbPrinters, NamesDifferingInCaseAreOneValue) {
    std::ofstream(store_ + "/Case.reg", std::ios::binary)
        << "\"Copies\"=dword:00000001\n\"copies\"=dword:00000002\n";
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"Case\": 1 value\n  \"Copies\"  dword 2 (0x00000002)\n"), std::string::npos) << run.out;
}

// What the store cannot use is said, with the reason, without failing: a
// printer it cannot read, and each line it skips.
TEST_F(HvldbPrinters, SaysWhyAPrinterCannotBeReadAndWarnsOfSkippedLines) {
    std::ofstream(store_ + "/target", std::ios::binary) << "\"A\"=dword:00000001\n";
    std::filesystem::create_symlink("target", store_ + "/Link.reg");
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"Link\": cannot be read: it is a symbolic link"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Office\": 3 values\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "hvldb printers: warning: \"Office\" (" + store_ +
                           "/Office.reg), line 5: not a value line (\"NAME\"=dword:, hex: or \"text\"), skipped\n");
}

TEST_F(HvldbPrinters, APrinterTheStoreDoesNotHoldIsWarnedOf) {
    const Outcome held = Hvldb({"query", "root", "2", "--printer", "Office"});
    EXPECT_EQ(held.exitCode, 0);
    EXPECT_EQ(held.err, "");
    const Outcome missing = Hvldb({"query", "root", "2", "--printer", "nosuch"});
    EXPECT_EQ(missing.exitCode, 0);  // the answer's status: the library runs without printer data
    EXPECT_NE(missing.err.find("hvldb query: warning: no printer 'nosuch' can be read from the store " + store_ +
                               " (from HVL_PRINTER_DATA_DIR)"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.out.find("RESULT_OK"), std::string::npos);
}

// Names from the store (its directory, its files, their values) are shown
// with what a terminal would obey escaped: C0 and C1 controls and bytes that
// are not UTF-8; printable text, non-ASCII included, as it is.
TEST_F(HvldbPrinters, NamesFromTheStoreAreEscaped) {
    const std::string directory = store_ + "/st\x1B[2Jore";
    std::filesystem::create_directories(directory);
    std::ofstream(directory + "/a\x1B" "b.reg", std::ios::binary)
        << "\"Es\x1B" "c\"=dword:00000001\n\"C1\xC2\x9B" "2J\"=\"Caf\xC3\xA9\x1B\"\n";
    std::ofstream(directory + "/odd\xFF.reg", std::ios::binary) << "\"Copies\"=dword:00000001\n";
    ASSERT_EQ(setenv("HVL_PRINTER_DATA_DIR", directory.c_str(), 1), 0);
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line :
         {"store " + store_ + "/st\\x1B[2Jore (from HVL_PRINTER_DATA_DIR): 2 printers\n",
          std::string("\"a\\x1Bb\": 2 values\n"), std::string("  \"Es\\x1Bc\"       dword 1 (0x00000001)\n"),
          std::string("  \"C1\\xC2\\x9B2J\"  text \"Caf\xC3\xA9\\x1B\"\n"), std::string("\"odd\\xFF\": ")}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\xFF'), std::string::npos) << run.out;
}

// JSON carries the name exactly, in JSON's own escapes; only the warning on
// the terminal shows it escaped.
TEST_F(HvldbPrinters, APrinterNameIsExactInJsonAndEscapedInTheWarning) {
    const Outcome run = Hvldb({"query", "root", "2", "--printer", "a\x1B[2Jb", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "hvldb query: warning: no printer 'a\\x1B[2Jb' can be read from the store " + store_ +
                           " (from HVL_PRINTER_DATA_DIR); asking without its printer data\n");
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(Json(run)["request"]["printer"], "a\x1B[2Jb");
}

}  // namespace
}  // namespace hvl::test
