// hvldb diff over the union of both builds' models: a NEW build that adds an
// item, reading a setting value the built-in model never tests, is compared
// with the shipped library by the built-in hvldb, which knows NEW's model
// only from NEW's own hvldb; without it, the diff says what it did not ask
// and fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hvldb_run.h"

namespace {

using hvl::test::Hvldb;
using hvl::test::Outcome;

// The lines of text that start with prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

// The added item and value are asked, and classified as an addition; a
// changed value is content, a removed item interface.
TEST(HvldbDiffModels, AsksTheItemAndSettingValueOnlyNewsModelGives) {
    const Outcome diff = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_EXTENDED_LIBRARY_PATH, "--new-hvldb",
                                HVL_EXTENDED_SWEEP_PATH});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    // Exactly the added item differs, under the value its tree reads and
    // under one it does not; the old build has no such item.
    EXPECT_EQ(LinesStartingWith(diff.out, "drv "),
              std::vector<std::string>{"drv 0x10FE: 2 of 2 answers differ (old -> new)"});
    // The built-in image knows no shape for it: its value shows as bytes.
    EXPECT_NE(diff.out.find("  s28=999: RESULT_NO_ITEM -> RESULT_OK 4 01 00 00 00\n"), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find("  s28=0: RESULT_NO_ITEM -> RESULT_NO_VALUE\n"), std::string::npos) << diff.out;
    EXPECT_EQ(diff.err, "hvldb diff: 2 of 71350 answers differ, in 1 item\n");

    const Outcome classify = Hvldb({"diff", "--classify", HVL_LIBRARY_PATH, HVL_EXTENDED_LIBRARY_PATH,
                                    "--new-hvldb", HVL_EXTENDED_SWEEP_PATH});
    EXPECT_EQ(classify.exitCode, 1) << classify.err;
    EXPECT_EQ(classify.out, "additive: 2 of 71350 answers differ, in 1 item (additive 2, content 0, interface 0)\n");
    // A stored value changed: content.
    const Outcome changed = Hvldb({"diff", "--classify", HVL_LIBRARY_PATH, HVL_CHANGED_LIBRARY_PATH});
    EXPECT_EQ(changed.out, "content: 1 of 71348 answers differs, in 1 item (additive 0, content 1, interface 0)\n")
        << changed.err;
    // The other way round the item is gone: an interface change.
    const Outcome back = Hvldb({"diff", "--classify", HVL_EXTENDED_LIBRARY_PATH, HVL_LIBRARY_PATH, "--old-hvldb",
                                HVL_EXTENDED_SWEEP_PATH});
    EXPECT_EQ(back.out.rfind("interface: 2 of 71350 answers differ", 0), 0u) << back.out << back.err;
}

TEST(HvldbDiffModels, SaysWhatItCouldNotAskWhenNewsModelIsUnknown) {
    // A copy of the NEW build alone in a folder: no hvldb of its build beside
    // it, in a build tree above it or in its prefix.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "hvldb_diff_models_alone";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "libhvl_vrx708kt.so";
    std::filesystem::copy_file(HVL_EXTENDED_LIBRARY_PATH, copy, std::filesystem::copy_options::overwrite_existing);
    const Outcome diff = Hvldb({"diff", HVL_LIBRARY_PATH, copy.string()});
    EXPECT_EQ(diff.exitCode, 3);
    EXPECT_EQ(diff.out, "");
    EXPECT_NE(diff.err.find("hvldb diff: NEW's model is unknown: found no hvldb of its build (looked for " +
                            (folder / "hvldb").string()),
              std::string::npos)
        << diff.err;
    EXPECT_NE(diff.err.find("the items, setting values and strings only its model gives were not asked. Give its "
                            "hvldb with --new-hvldb PATH"),
              std::string::npos)
        << diff.err;
    std::filesystem::remove_all(folder);
}

}  // namespace
