// printers_command.cpp - `hvldb printers`.
#include "printers_command.h"

#include "printer_listing.h"
#include "printer_source.h"
#include "result_names.h"

namespace hvldb {

#if defined(_WIN32)

int RunPrintersCommand(const PrintersOptions&, std::ostream&, std::ostream& err) {
    err << "hvldb printers: this build reads printer data from the system's spooler, which has no store to list\n";
    return kExitEnvironment;
}

#else

int RunPrintersCommand(const PrintersOptions&, std::ostream& out, std::ostream& err) {
    PrinterListing listing;
    if (!ReadPrinterListing(err, &listing)) return kExitEnvironment;
    PrintPrinterListing(out, listing);
    return kExitOk;
}

#endif

}  // namespace hvldb
