// explain_command.h - `hvldb explain`: an item's decision tree.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct ExplainOptions {
    std::string item;
    bool everything = false;
};

int RunExplainCommand(const ExplainOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
