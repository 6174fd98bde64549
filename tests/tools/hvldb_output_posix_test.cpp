// hvldb_output_posix_test.cpp - hvldb's output where a POSIX shell sends
// it: a full device and a reader that goes away end the program as they
// must, and the whole sweep as JSON lines stays small.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "hvldb_shell.h"

namespace hvl::test {
namespace {

TEST(HvldbConventions, OutputThatCannotBeWrittenExitsThree) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* args : {"sweep", "items", "query root 2", "--version"}) {
        const Outcome full = HvldbThroughShell(args, ">/dev/full");
        EXPECT_EQ(full.exitCode, 3) << args;
        EXPECT_NE(full.err.find("hvldb: cannot write the output: No space left on device"), std::string::npos)
            << args << ": " << full.err;
    }
    // A reader that goes away, with SIGPIPE ignored: the sweep stops and says so.
    const Outcome closed = HvldbThroughShell("sweep", "| head -c 1 >/dev/null");
    EXPECT_EQ(closed.exitCode, 3);
    EXPECT_NE(closed.err.find("hvldb: cannot write the output: Broken pipe"), std::string::npos) << closed.err;
}

// With SIGPIPE as a shell leaves it, a reader that goes away ends hvldb by
// the signal, silently, as it ends other filters: 128 + 13.
TEST(HvldbConventions, AClosedPipeEndsTheProgramBySigpipe) {
    const Outcome closed = HvldbThroughShell("sweep", "| head -c 1 >/dev/null", true);
    EXPECT_EQ(closed.exitCode, 128 + SIGPIPE);
    EXPECT_EQ(closed.err, "");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The whole catalogue as JSON lines, written as it is answered: the largest
// bundle's tens of thousands of answers are never all held at once.
TEST(HvldbSweep, JsonLinesOfTheWholeCatalogueStayUnder20MegabytesResident) {
    const Outcome run = HvldbThroughShell("sweep --jsonl", ">/dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 20 * 1024) << "kilobytes at most resident";
}
#endif

}  // namespace
}  // namespace hvl::test
