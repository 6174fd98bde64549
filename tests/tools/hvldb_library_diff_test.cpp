// hvldb_library_diff_test.cpp - hvldb --library and diff end to end: the
// shipped library loaded at run time, by a path beyond ASCII, refused when
// it lacks an entry point, and two builds compared. How a bare name is
// looked for is the platform's: hvldb_library_search_posix_test.cpp and
// hvldb_library_search_win32_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

TEST(HvldbLibrary, TheShippedLibraryAnswersAsTheBuiltInCopy) {
    const std::vector<std::string> items = {"sweep", "0x0002", "0x1012", "0x1018", "0x101E"};
    const Outcome builtin = Hvldb(items);
    const Outcome loaded = Hvldb(With(items, {"--library", HVL_LIBRARY_PATH}));
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, builtin.out);
    const Outcome query = Hvldb({"query", "root", "2", "--library", HVL_LIBRARY_PATH});
    EXPECT_NE(query.out.find("text: \"1.50\""), std::string::npos) << query.out;
}

// A path is read as UTF-8 on every platform: a copy of the library in a
// folder named beyond ASCII loads. (On Windows the bytes reach hvldb.exe
// through the ANSI code page, which hands these ones back unchanged in the
// Western single-byte code pages and in UTF-8.)
TEST(HvldbLibrary, APathBeyondAsciiIsLoaded) {
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / u8"hvldb_caf\u00E9_\u6587_";
    folder += std::to_string(ProcessId());
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / std::filesystem::path(HVL_LIBRARY_PATH).filename();
    std::filesystem::copy_file(HVL_LIBRARY_PATH, copy, std::filesystem::copy_options::overwrite_existing);
    const std::u8string path = copy.u8string();
    const Outcome run = Hvldb({"query", "root", "2", "--library", std::string(path.begin(), path.end())});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("text: \"1.50\""), std::string::npos) << run.out;
}

TEST(HvldbLibrary, ALibraryLackingAnEntryPointIsRefused) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"query", "root", "2", "--library", HVL_PARTIAL_LIBRARY_PATH},
                                               {"sweep", "--library", HVL_PARTIAL_LIBRARY_PATH},
                                               {"diff", HVL_LIBRARY_PATH, HVL_PARTIAL_LIBRARY_PATH}}) {
        const Outcome run = Hvldb(args);
        EXPECT_EQ(run.exitCode, 3) << args[0];
        EXPECT_NE(run.err.find("lacks the function HVL_AccessDrvDataBase"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(HvldbDiff, TheLibraryAgainstItselfPrintsNothing) {
    const Outcome run = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_LIBRARY_PATH});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

// One stored value of item 0x1003 changed: the diff names that item alone,
// and exactly the requests whose sweep lines the change moved.
TEST(HvldbDiff, NamesExactlyTheChangedItemAndItsRequests) {
    const Outcome before = Hvldb({"sweep", "0x1003"});
    const Outcome after = Hvldb({"sweep", "0x1003", "--library", HVL_CHANGED_LIBRARY_PATH});
    std::istringstream beforeLines(before.out);
    std::istringstream afterLines(after.out);
    std::set<std::string> changed;  // the arguments of each differing line
    for (std::string a, b; std::getline(beforeLines, a) && std::getline(afterLines, b);) {
        const std::string arguments = a.substr(std::string("drv 0x1003 ").size(), a.find(": ") - 11);
        if (a != b) changed.insert(arguments + ": " + a.substr(a.find(": ") + 2) + " -> " + b.substr(b.find(": ") + 2));
    }
    ASSERT_FALSE(changed.empty()) << "the changed library answers 0x1003 as before";

    const Outcome run = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_CHANGED_LIBRARY_PATH});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::istringstream lines(run.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("drv 0x1003: " + std::to_string(changed.size()) + " of ", 0), 0u) << run.out;
    std::set<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(line.rfind("  ", 0), 0u) << "a second item differs: " << line;
        listed.insert(line.substr(2));
    }
    EXPECT_EQ(listed, changed);
    EXPECT_NE(run.err.find(std::to_string(changed.size()) + " of "), std::string::npos) << run.err;

    const Outcome json = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_CHANGED_LIBRARY_PATH, "--json"});
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json items = Json(json);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["item"], "0x1003");
    ASSERT_EQ(items[0]["differences"].size(), changed.size());
    const auto& first = items[0]["differences"][0];
    EXPECT_NE(first["old"]["value"]["numbers"], first["new"]["value"]["numbers"]);
}

}  // namespace
}  // namespace hvl::test
