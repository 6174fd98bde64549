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

// Exit codes of hvldb, the same in every subcommand.
constexpr int kExitOk = 0;           // the answer is RESULT_OK; the check passed; nothing differs
constexpr int kExitNoAnswer = 1;     // another result; an item not in the database; problems; differences
constexpr int kExitUsage = 2;        // the command line is wrong (a printer name no store can hold too)
constexpr int kExitEnvironment = 3;  // the output cannot be written; a library cannot be loaded

// The table for help texts, one line per code.
constexpr const char* kExitStatusTable =
    "Exit status:\n"
    "  0  success: RESULT_OK, the check passed, nothing differs\n"
    "  1  a negative answer: another result, an item not in the database, a check\n"
    "     that found problems, a diff that found differences\n"
    "  2  a wrong command line, a printer name the store can never hold included\n"
    "  3  an environment problem: the output cannot be written, a file cannot be\n"
    "     read, a library given with --library cannot be loaded or lacks a function";

}  // namespace hvldb
