// hvldb_report_test.cpp - hvldb report end to end (POSIX builds): a report
// written over an earlier one, and what its pages hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

// A report written over an earlier one leaves none of the earlier report's
// pages that it does not write again, and nothing else in the directory is
// touched. A build without the layout library writes it too, with the
// drawings' graph text in place of their pictures.
TEST(HvldbReport, RemovesItsOwnStalePagesAndNothingElse) {
    const std::filesystem::path directory = testing::TempDir() + "hvldb_report_" + std::to_string(ProcessId());
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const std::vector<std::string> stale = {"item-0x1FFF.html", "item-0x1FFF.svg", "item-0x1019-answers-999.html",
                                            "item-0x1FFF.dot", "item-0x1008-node-7.html"};
    const std::vector<std::string> kept = {"notes.txt", "item-notes.txt", "index.html.orig"};
    for (const std::string& name : stale) std::ofstream(directory / name) << "stale";
    for (const std::string& name : kept) std::ofstream(directory / name) << "mine";
    const Outcome run = Hvldb({"report", directory.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(directory / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(directory / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(directory / "index.html"));
    EXPECT_TRUE(std::filesystem::exists(directory / "item-0x1012.html"));
    // The model's descriptions on the index and the item's page, and setting
    // 28's codes by name with the paper table's size.
    const auto read = [&](const char* name) {
        std::ifstream in(directory / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string listed = "choices of setting 7 by settings 52 and 5; default from item 0x5002 (choice list)";
    EXPECT_NE(read("index.html").find(listed), std::string::npos);
    EXPECT_NE(read("item-0x1012.html").find("<dt>description</dt><dd>" + listed), std::string::npos);
    EXPECT_NE(read("settings.html").find("<td class=\"num\">9</td><td>A4</td><td class=\"num\">21000, 29700</td>"),
              std::string::npos);
    const std::string picture = HVLDB_WITH_GRAPHVIZ ? "item-0x1012.svg" : "item-0x1012.dot";
    const std::string missing = HVLDB_WITH_GRAPHVIZ ? "item-0x1012.dot" : "item-0x1012.svg";
    EXPECT_TRUE(std::filesystem::exists(directory / picture));
    EXPECT_FALSE(std::filesystem::exists(directory / missing));
    // An overview's boxes have pages of their own, and its whole tree is a link away.
    EXPECT_TRUE(std::filesystem::exists(directory / "item-0x5008-node-7.html"));
    EXPECT_EQ(std::filesystem::exists(directory / "item-0x1008-full.svg"), HVLDB_WITH_GRAPHVIZ == 1);
    const std::string html = read("item-0x1012.html");
    EXPECT_NE(html.find(HVLDB_WITH_GRAPHVIZ ? "<svg" : "built without the graph-layout library"), std::string::npos);
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace hvl::test
