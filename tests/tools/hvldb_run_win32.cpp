// hvldb_run_win32.cpp - hvldb.exe started through cmd.exe.
#include <windows.h>

#include "hvldb_run.h"

namespace hvl::test {

// cmd.exe quoting: every argument in double quotes (none of the tests' own
// arguments holds one), the whole line once more, as cmd /c strips a pair.
std::string Quote(const std::string& arg) { return "\"" + arg + "\""; }
std::string CommandLine(const std::string& line) { return "\"" + line + "\""; }
// hvldb.exe sits beside the test program.
std::string HvldbProgram() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string program(path, length);
    return program.substr(0, program.find_last_of("\\/") + 1) + "hvldb.exe";
}
int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }
FILE* OpenPipe(const std::string& command) { return _popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) { return _pclose(pipe); }  // the program's exit code

}  // namespace hvl::test
