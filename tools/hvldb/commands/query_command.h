// query_command.h - `hvldb query`: one item through the public entry points.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hvldb {

struct QueryOptions {
    std::string partition;
    std::string item;
    std::vector<std::string> settings;  // INDEX=VALUE
    std::vector<std::string> strings;   // INDEX=TEXT
    std::optional<uint32_t> settingCount;
    std::optional<std::string> printer;  // unset when --printer is not given
    std::string library;  // answer through the shared library at this path; empty for the built-in copy
    bool json = false;
};

// Prints the answer to out and problems with the command line to err;
// returns the exit code.
int RunQueryCommand(const QueryOptions& options, std::ostream& out, std::ostream& err);

// The message for a command line that gave an item id where the partition
// goes and nothing after it ("hvldb query 0x0002"); nothing otherwise.
std::optional<std::string> MissingPartitionMessage(const QueryOptions& options);

}  // namespace hvldb
