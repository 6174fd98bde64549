// hvldb and the files around it: every file it writes replaces the entry of
// its name and never follows a link already there, and every file it is
// given to read or load (pin files, accepted findings, --library paths,
// the store's printer files) must be a regular file, refused at once
// otherwise, as must a library that reports a size no image can answer;
// and what a query asked can be replayed by explain.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hvldb_run.h"

namespace {

namespace fs = std::filesystem;

using hvl::test::Hvldb;
using hvl::test::Outcome;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder for one test, removed after it.
class HvldbFiles : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(testing::TempDir()) /
                ("hvldb_files_" + std::to_string(getpid()) + "_" + test->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "out");
        fs::create_directories(root_ / "elsewhere");
        std::ofstream(root_ / "elsewhere" / "precious.txt", std::ios::binary) << "precious\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

// Each writer, given a place where a link to an outside file and a
// dangling link stand: both links are replaced by the file written, the
// outside file keeps its bytes and the dangling link's target is never made.
struct WriterCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the out folder
    const char* linkName;           // a link there to elsewhere/precious.txt, or ""
    const char* danglingName;       // a link there to elsewhere/never-made, or ""
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class HvldbWritesNoLink : public HvldbFiles, public testing::WithParamInterface<WriterCase> {};

TEST_P(HvldbWritesNoLink, ReplacesTheLinksAndLeavesTheirTargetsAlone) {
    const WriterCase& c = GetParam();
    const fs::path out = root_ / "out";
    if (*c.linkName != '\0') fs::create_symlink(root_ / "elsewhere" / "precious.txt", out / c.linkName);
    if (*c.danglingName != '\0') fs::create_symlink(root_ / "elsewhere" / "never-made", out / c.danglingName);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(arg == "@" ? out.string() : arg);
    for (std::string& arg : args) {
        if (arg.starts_with("@/")) arg = (out / arg.substr(2)).string();
    }
    const Outcome run = Hvldb(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadText(root_ / "elsewhere" / "precious.txt"), "precious\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "elsewhere" / "never-made")));
    for (const char* name : {c.linkName, c.danglingName}) {
        if (*name == '\0') continue;
        const fs::file_status status = fs::symlink_status(out / name);
        EXPECT_EQ(status.type(), fs::file_type::regular) << name;
        EXPECT_FALSE(ReadText(out / name).empty()) << name;
    }
    // Nothing but what the writer names is left in the folder: no
    // temporary file of a write.
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, HvldbWritesNoLink,
    testing::Values(WriterCase{"report", {"report", "@"}, "index.html", "item-0x0002.html"},
                    WriterCase{"pinsOverALink", {"pins", "--write", "@/answers.pin"}, "answers.pin", ""},
                    WriterCase{"pinsOverADanglingLink", {"pins", "--write", "@/answers.pin"}, "", "answers.pin"}),
    [](const testing::TestParamInfo<WriterCase>& row) { return row.param.name; });

// A file that cannot be written is named with the system's reason.
TEST_F(HvldbFiles, AFileNotWrittenIsNamedWithTheSystemsReason) {
    const Outcome pins = Hvldb({"pins", "--write", (root_ / "missing" / "x.pin").string()});
    EXPECT_EQ(pins.exitCode, 3);
    EXPECT_NE(pins.err.find("x.pin: No such file or directory"), std::string::npos) << pins.err;
    fs::create_directories(root_ / "out" / "index.html");
    const Outcome report = Hvldb({"report", (root_ / "out").string()});
    EXPECT_EQ(report.exitCode, 3);
    EXPECT_NE(report.err.find("index.html': Is a directory"), std::string::npos) << report.err;
}

// What hvldb is given to read or load that is no regular file: refused
// with exit 3 and the reason, at once (a FIFO with no writer would block a
// plain open forever; /dev/zero has no end).
struct InputCase {
    const char* name;
    std::vector<std::string> args;  // "@dir", "@fifo" stand for a directory and a FIFO
    const char* reason;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class HvldbRefusesInput : public HvldbFiles, public testing::WithParamInterface<InputCase> {};

TEST_P(HvldbRefusesInput, ExitsThreeAtOnceNamingWhy) {
    const InputCase& c = GetParam();
    ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(arg == "@dir" ? (root_ / "out").string() : arg == "@fifo" ? (root_ / "fifo").string() : arg);
    }
    const auto started = std::chrono::steady_clock::now();
    const Outcome run = Hvldb(args);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_LT(took.count(), 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HvldbRefusesInput,
    testing::Values(
        InputCase{"pinFileDirectory", {"pins", "--check", "@dir"}, "it is a directory, not a regular file"},
        InputCase{"pinFileFifo", {"pins", "--check", "@fifo"}, "it is a FIFO, not a regular file"},
        InputCase{"pinFileDevice", {"pins", "--check", "/dev/zero"}, "it is a device, not a regular file"},
        InputCase{"acceptedFindingsFifo", {"lint", "--accepted", "@fifo"}, "it is a FIFO, not a regular file"},
        InputCase{"libraryFifo", {"query", "root", "2", "--library", "@fifo"}, "it is a FIFO, not a regular file"},
        InputCase{"libraryDirectory", {"sweep", "--library", "@dir"}, "it is a directory, not a regular file"},
        InputCase{"libraryDevice", {"diff", "/dev/zero", HVL_LIBRARY_PATH}, "it is a device, not a regular file"}),
    [](const testing::TestParamInfo<InputCase>& row) { return row.param.name; });

// A library that reports a size above the largest answer an image can
// carry breaks the protocol: exit 3 with the figure, nothing allocated for
// it (4 GiB of zeros would be allocated and printed otherwise).
TEST(HvldbLibrarySizes, ASizeNoImageCarriesIsAProtocolBreach) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "root", "2", "--library", HVL_OVERSIZED_LIBRARY_PATH, "--json"},
          std::vector<std::string>{"sweep", "--library", HVL_OVERSIZED_LIBRARY_PATH},
          std::vector<std::string>{"diff", HVL_LIBRARY_PATH, HVL_OVERSIZED_LIBRARY_PATH}}) {
        const Outcome run = Hvldb(args);
        EXPECT_EQ(run.exitCode, 3) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("reported a size of 4294967295 bytes, above the 1048576 bytes"), std::string::npos)
            << args[0] << ": " << run.err;
        EXPECT_LT(run.out.size(), 1u << 20) << args[0];
    }
}

// The store's printer files: one that is a directory or a FIFO is refused
// with exit 3, by `printers` (after listing why) and by a query naming it.
class HvldbStoreFiles : public HvldbFiles {
protected:
    void SetUp() override {
        HvldbFiles::SetUp();
        store_ = root_ / "store";
        fs::create_directories(store_);
        ASSERT_EQ(setenv("HVL_PRINTER_DATA_DIR", store_.c_str(), 1), 0);
    }
    void TearDown() override {
        unsetenv("HVL_PRINTER_DATA_DIR");
        HvldbFiles::TearDown();
    }
    fs::path store_;
};

TEST_F(HvldbStoreFiles, APrinterFileThatIsNoFileIsRefused) {
    fs::create_directories(store_ / "Folder.reg");
    ASSERT_EQ(mkfifo((store_ / "Pipe.reg").c_str(), 0600), 0);
    const Outcome listing = Hvldb({"printers"});
    EXPECT_EQ(listing.exitCode, 3) << listing.err;
    EXPECT_NE(listing.out.find("\"Folder\": cannot be read: it is not a regular file"), std::string::npos)
        << listing.out;
    EXPECT_NE(listing.out.find("\"Pipe\": cannot be read: it is not a regular file"), std::string::npos)
        << listing.out;
    for (const char* printer : {"Folder", "Pipe"}) {
        const Outcome query = Hvldb({"query", "root", "2", "--printer", printer});
        EXPECT_EQ(query.exitCode, 3) << printer << ": " << query.err;
        EXPECT_NE(query.err.find("is not a regular file"), std::string::npos) << query.err;
    }
}

// Each malformed line of a printer's file is warned of with the file, the
// line and what is wrong with it.
TEST_F(HvldbStoreFiles, AMalformedLineIsNamedWithWhatIsWrong) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"\"Bad\"=dword:123", "dword: without its eight hex digits"},
        {"\"Bad\"=dword:0000zz00", "dword: without its eight hex digits"},
        {"\"Bad\"=hex:01,2", "hex: with something other than pairs of hex digits between commas"},
        {"\"Bad\"=\"open", "the quoted text is not closed or not well-formed UTF-8"},
        {"\"Bad\"=\"\xC0\xAF\"", "the quoted text is not closed or not well-formed UTF-8"},
        {"\"Bad\" dword:00000001", "the quoted name is not closed or not UTF-8, or no '=' follows it"},
        {"\"Bad\"=word:00000001", "after '=' neither dword:, hex: nor a quoted text"},
        {"\"Bad\"=dword:00000001 x", "more than blanks after the value"},
        {"Bad=1", "not a value line"},
    };
    std::string file = "\"Good\"=dword:00000001\n";
    for (const Case& c : cases) file += std::string(c.line) + "\n";
    std::ofstream(store_ / "Office.reg", std::ios::binary) << file;
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.err);
    std::size_t line = 2;
    for (const Case& c : cases) {
        std::string warning;
        std::getline(lines, warning);
        const std::string start = "hvldb printers: warning: \"Office\" (" + (store_ / "Office.reg").string() +
                                  "), line " + std::to_string(line++) + ": " + c.why;
        EXPECT_EQ(warning.rfind(start, 0), 0u) << c.line << "\n" << warning;
        EXPECT_TRUE(warning.ends_with(", skipped")) << warning;
    }
}

// `printers` is linear in a printer's values: a 1 MiB file of some 75,000
// distinct names (took a minute when each name was looked for among those
// before it) lists in seconds at most, each name once, the last line of a
// name giving its value.
TEST_F(HvldbStoreFiles, ListingAFullPrinterFileIsLinear) {
    std::string file = "\"Twice\"=dword:00000001\n\"TWICE\"=dword:00000002\n";
    int n = 0;
    for (; file.size() + 14 <= (std::size_t{1} << 20); ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "\"v%05x\"=hex:\n", n);
        file += line;
    }
    std::ofstream(store_ / "Full.reg", std::ios::binary) << file;
    const auto started = std::chrono::steady_clock::now();
    const Outcome run = Hvldb({"printers"});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(n, 74000);
    EXPECT_NE(run.out.find("\"Full\": " + std::to_string(n + 1) + " values\n"), std::string::npos)
        << run.out.substr(0, 200);
    EXPECT_NE(run.out.find("\"Twice\"   dword 2 (0x00000002)\n"), std::string::npos);
    EXPECT_EQ(run.out.find("TWICE"), std::string::npos);
    EXPECT_LT(took.count(), 10.0);
}

// explain --highlight replays a query as it was asked, --settings-count
// included: the walk it draws ends where the query's answer came from.
TEST(HvldbExplainReplay, TheSettingsCountOfAQueryIsReplayed) {
    const Outcome full = Hvldb({"query", "drv", "0x1012", "-s", "5=1", "--settings-count", "95"});
    const Outcome shortRequest = Hvldb({"query", "drv", "0x1012", "-s", "5=1"});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    ASSERT_EQ(shortRequest.exitCode, 1) << shortRequest.err;
    const Outcome replayed =
        Hvldb({"explain", "0x1012", "--format", "dot", "--highlight", "-s", "5=1", "--settings-count", "95"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("walk of s5=1 (95 settings carried): RESULT_OK at ["), std::string::npos);
    const Outcome asShort = Hvldb({"explain", "0x1012", "--format", "dot", "--highlight", "-s", "5=1"});
    EXPECT_NE(asShort.out.find("walk of s5=1: RESULT_BAD_SETTINGS"), std::string::npos);
}

}  // namespace
