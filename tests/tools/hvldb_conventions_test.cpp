// hvldb_conventions_test.cpp - what every subcommand shares: --version, and
// errors as one line that names hvldb. Output errors and signals, which
// need a POSIX shell to provoke, are in hvldb_output_posix_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hvldb_run.h"
#include "hvlapi_version.h"

namespace hvl::test {
namespace {

TEST(HvldbConventions, VersionNamesTheLibraryTheImageFormatAndTheModel) {
    const Outcome run = Hvldb({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "hvldb " HVL_VRX708KT_VERSION_STRING "\nimage format version 1\nmodel version 1.50\n");
    EXPECT_EQ(run.err, "");
}

// Every error is one line that names hvldb, whoever found it.
TEST(HvldbConventions, ErrorsAreOneLineNamingHvldb) {
    std::vector<std::vector<std::string>> commandLines = {
        {"query", "drv"}, {"query", "x", "1"}, {"items", "--bogus"}, {"sweep", "0xZZ"}, {"frobnicate"}};
#if !defined(_WIN32)
    // A line end in the quoted text stays escaped (cmd.exe cannot pass one on).
    commandLines.push_back({"query", "x\ny", "1"});
    commandLines.push_back({"fr\nob"});
    commandLines.push_back({"items", "--bo\ngus"});
#endif
    for (const std::vector<std::string>& args : commandLines) {
        const Outcome run = Hvldb(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.err.rfind("hvldb", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    const Outcome help = Hvldb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit status:\n  0  success"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  3  an environment problem"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace hvl::test
