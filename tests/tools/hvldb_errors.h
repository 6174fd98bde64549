// hvldb_errors.h - a row of hvldb's error table: a command line, the exit
// code it ends with and a part of the message it prints.
#pragma once

#include <string>
#include <vector>

namespace hvl::test {

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* where;  // "out" or "err"
    const char* message;
};

// The rows only the platform the tests are built for can have.
std::vector<ErrorCase> PlatformErrorCases();

}  // namespace hvl::test
