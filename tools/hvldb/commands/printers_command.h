// printers_command.h - `hvldb printers`: the printers of the printer-data
// store, with the values each holds.
#pragma once

#include <ostream>

namespace hvldb {

struct PrintersOptions {};

// Lists the store directory's printers and their values, decoded; exit 3
// when the directory cannot be read or this build has no store.
int RunPrintersCommand(const PrintersOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
