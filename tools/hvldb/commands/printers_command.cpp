// printers_command.cpp - `hvldb printers`.
#include "printers_command.h"

#include "printer_listing.h"
#include "printer_source.h"
#include "result_names.h"

namespace hvldb {

int RunPrintersCommand(const PrintersOptions& options, std::ostream& out, std::ostream& err) {
    PrinterListing listing;
    if (!ReadPrinterListing(err, &listing)) return kExitEnvironment;
    if (options.names) {
        // As typed after --printer: a name a line can carry only.
        for (const ListedPrinter& printer : listing.printers) {
            if (printer.name.find('\n') == std::string::npos) out << printer.name << '\n';
        }
        return kExitOk;
    }
    PrintPrinterListing(out, listing);
    // A printer's file that is no file at all is refused as an unusable
    // environment, after the listing says which.
    for (const ListedPrinter& printer : listing.printers) {
        if (printer.notRegular) return kExitEnvironment;
    }
    return kExitOk;
}

}  // namespace hvldb
