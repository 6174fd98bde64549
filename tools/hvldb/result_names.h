// result_names.h - the library's result codes by name.
#pragma once

#include <cstdint>
#include <string>

namespace hvldb {

// "RESULT_OK", "RESULT_NO_VALUE", ...; "RESULT_UNKNOWN(7)" for any other code.
std::string ResultName(int32_t code);

}  // namespace hvldb

namespace hvldb {

// A short explanation of a result code for people ("no value for these
// arguments").
const char* ResultMeaning(int32_t code);

// Exit codes of hvldb.
constexpr int kExitOk = 0;        // the answer is RESULT_OK; the check passed
constexpr int kExitNoAnswer = 1;  // the library answered with another code; the check found problems
constexpr int kExitUsage = 2;     // the command line is wrong

}  // namespace hvldb
