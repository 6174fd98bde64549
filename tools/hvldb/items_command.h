// items_command.h - `hvldb items`: the indexed items and what they depend on.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct ItemsOptions {
    std::string partition;  // empty: every partition, Internal included
    bool json = false;
};

int RunItemsCommand(const ItemsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
