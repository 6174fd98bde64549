// hvldb_run_posix.cpp - hvldb started through sh, and run with its output
// sent where a test says.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hvldb_run.h"
#include "hvldb_shell.h"

namespace hvl::test {

// sh quoting: every argument in single quotes.
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
// Bounded and with nothing on stdin: a run that would wait for ever (on a
// FIFO given as a file, say) ends after 600 seconds with exit 124 instead of
// hanging the suite; a whole report under the address sanitizer on a busy
// machine takes minutes, and the tests that bound a run do so far tighter.
std::string CommandLine(const std::string& line) { return "timeout 600 " + line + " </dev/null"; }
std::string HvldbProgram() { return HVLDB_PATH; }
int ProcessId() { return static_cast<int>(getpid()); }
FILE* OpenPipe(const std::string& command) { return popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) {
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Outcome HvldbThroughShell(const std::string& args, const std::string& redirect, bool sigpipe) {
    const std::string errPath = testing::TempDir() + "hvldb_shell_" + std::to_string(ProcessId()) + ".txt";
    const std::string statusPath = errPath + ".status";
    const std::string trap = sigpipe ? "" : "trap '' PIPE; ";
    const std::string command = "sh -c " +
                                Quote(trap + Quote(HvldbProgram()) + " " + args + " 2>" + Quote(errPath) +
                                      "; echo $? >" + Quote(statusPath)) +
                                " " + redirect;
    Outcome run;
    EXPECT_GE(std::system(command.c_str()), 0);
    std::ifstream status(statusPath);
    status >> run.exitCode;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(errPath.c_str());
    std::remove(statusPath.c_str());
    return run;
}

}  // namespace hvl::test
