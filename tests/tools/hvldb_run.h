// hvldb_run.h - hvldb run as a user runs it, for its end-to-end tests: the
// exit code and what the program printed, and the checks its tests share.
// The platform's part (how a program is started and quoted) is in
// hvldb_run_posix.cpp or hvldb_run_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hvl::test {

struct Outcome {
    int exitCode = -1;  // 124 on POSIX when the run was stopped for taking too long
    std::string out;
    std::string err;
};

// hvldb run with args: its exit code, its stdout and its stderr.
Outcome Hvldb(const std::vector<std::string>& args);

// run's stdout as JSON; a failure of the calling test when it is not JSON.
nlohmann::json Json(const Outcome& run);

// Where text holds a byte a terminal would obey (a control character other
// than the line end, or DEL), or npos.
std::size_t RawControl(const std::string& text);

// head followed by tail.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail);

// The platform's part.
// arg quoted as one word for the platform's shell.
std::string Quote(const std::string& arg);
// The whole command line as the shell is to be given it.
std::string CommandLine(const std::string& line);
// The hvldb program the tests run.
std::string HvldbProgram();
int ProcessId();
FILE* OpenPipe(const std::string& command);
// Closes a pipe from OpenPipe: the program's exit code, -1 if it did not exit.
int ClosePipe(FILE* pipe);

}  // namespace hvl::test
