// printers_command.h - `hvldb printers`: the printers whose printer data the
// library reads (the printer-data store's, or the print spooler's on
// Windows), with the values each holds.
#pragma once

#include <ostream>

namespace hvldb {

struct PrintersOptions {
    bool names = false;  // only the printers' names, one a line, as completion offers them
};

// Lists the printers and their values, decoded; exit 3 when the printers
// cannot be listed.
int RunPrintersCommand(const PrintersOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
