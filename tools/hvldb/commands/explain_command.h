// explain_command.h - `hvldb explain`: an item's decision tree.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hvldb {

struct ExplainOptions {
    std::string item;
    bool everything = false;
    std::string format = "text";       // text, svg or dot
    bool only = false;                 // drawings: leave out what holds no leaf of the item
    bool highlight = false;            // drawings: mark the walk of the request below
    std::vector<std::string> settings; // INDEX=VALUE, as `hvldb query` takes them
    std::vector<std::string> strings;  // INDEX=TEXT
};

int RunExplainCommand(const ExplainOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
