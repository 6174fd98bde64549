// items_command.h - `hvldb items`: every item a caller can ask, how it is
// answered and what its answer depends on.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct ItemsOptions {
    std::string partition;  // only this partition ("internal" for the Internal items); empty for all
    bool json = false;
    bool all = false;       // the Internal items too
    bool summary = false;   // the counts on the output, after the list
};

int RunItemsCommand(const ItemsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
