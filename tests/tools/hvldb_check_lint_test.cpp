// hvldb_check_lint_test.cpp - hvldb check and lint end to end: the built-in
// image passes the check with its figures, and the built-in model has no
// finding, with the accepted findings file itself checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

TEST(HvldbCheck, PassesOnTheBuiltInImageAndPrintsItsFigures) {
    const Outcome plain = Hvldb({"check"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("check passed"), std::string::npos);
    EXPECT_NE(plain.out.find("nodes by kind:"), std::string::npos);

    const nlohmann::json json = Json(Hvldb({"check", "--json"}));
    EXPECT_EQ(json["passed"], true);
    EXPECT_EQ(json["figures"]["items"], 143);
    EXPECT_EQ(json["figures"]["maxDepth"], 12);
    EXPECT_EQ(json["figures"]["nodesByKind"]["PrinterDataSwitch"], 0);
    EXPECT_TRUE(json["problems"].empty());
}

TEST(HvldbLint, TheBuiltInModelHasNoFindingAndAcceptedFindingsAreChecked) {
    const Outcome clean = Hvldb({"lint", "--json"});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(nlohmann::json::parse(clean.out), nlohmann::json::array()) << clean.out;

    const std::string path = testing::TempDir() + "hvldb_accepted_" + std::to_string(ProcessId()) + ".txt";
    const struct {
        const char* what;
        const char* text;
        int exitCode;
        const char* err;
    } cases[] = {
        {"an acceptance that no finding needs any more is warned of", "# kept\ndead-case 0x0010 x | a reason\n", 0,
         "hvldb lint: warning: accepted but no longer found: dead-case 0x0010 x"},
        {"an acceptance without its reason", "dead-case 0x0010 x\n", 2,
         "want \"FINDING | REASON\", with a reason"},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        const Outcome run = Hvldb({"lint", "--accepted", path});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.what << "\n" << run.err;
    }
    std::remove(path.c_str());
    const Outcome missing = Hvldb({"lint", "--accepted", path});
    EXPECT_EQ(missing.exitCode, 3) << missing.err;
#if defined(_WIN32)
    // The system's own words, with its error number (2: the file is not found).
    EXPECT_NE(missing.err.find("(error 2)"), std::string::npos) << missing.err;
#else
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
#endif
}

}  // namespace
}  // namespace hvl::test
