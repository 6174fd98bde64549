// sweep_command.h - `hvldb sweep`: every public item answered under every
// combination of the values its trees test, in a stable, diffable form.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hvldb {

struct SweepOptions {
    std::vector<std::string> items;  // only these ids; empty for every public item
    bool json = false;               // one JSON array, values as their one-line text
    bool jsonl = false;              // one JSON object per line, values structured, written as they come
    std::string library;             // answer through the shared library at this path
};

int RunSweepCommand(const SweepOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
