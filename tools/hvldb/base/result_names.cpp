// result_names.cpp - the library's result codes by name.
#include "result_names.h"

#include "hvlapi.h"

namespace hvldb {

// Each known code gets its macro name. Any other code keeps its number, for example 42 becomes
// "RESULT_UNKNOWN(42)", so the raw value is never lost.
std::string ResultName(int32_t code) {
    switch (code) {
        case RESULT_OK: return "RESULT_OK";
        case RESULT_NO_VALUE: return "RESULT_NO_VALUE";
        case RESULT_MORE_DATA: return "RESULT_MORE_DATA";
        case RESULT_NO_ITEM: return "RESULT_NO_ITEM";
        case RESULT_ERROR: return "RESULT_ERROR";
        case RESULT_NO_STRING: return "RESULT_NO_STRING";
        case RESULT_BAD_SETTINGS: return "RESULT_BAD_SETTINGS";
        case RESULT_NO_TARGET: return "RESULT_NO_TARGET";
        default: return "RESULT_UNKNOWN(" + std::to_string(code) + ")";
    }
}

}  // namespace hvldb

namespace hvldb {

// Returns string literals, so the caller does not free them. The three codes a user can cure with
// more arguments name the command-line option that supplies them.
const char* ResultMeaning(int32_t code) {
    switch (code) {
        case RESULT_OK: return "value delivered";
        case RESULT_NO_VALUE: return "no value for these arguments";
        case RESULT_MORE_DATA: return "the buffer is missing or too small";
        case RESULT_NO_ITEM: return "the item is not in the database";
        case RESULT_ERROR: return "the database or the call is faulty";
        case RESULT_NO_STRING: return "a string argument the item needs is missing (use -t INDEX=TEXT)";
        case RESULT_BAD_SETTINGS: return "settings missing or too few (use -s INDEX=VALUE or --settings-count N)";
        case RESULT_NO_TARGET: return "no printer where one is needed (use --printer NAME)";
        default: return "unknown result code";
    }
}

}  // namespace hvldb
