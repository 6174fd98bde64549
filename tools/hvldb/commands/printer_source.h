// printer_source.h - where `hvldb printers` finds the printers and their
// values: the printer-data store's directory, or the system's print spooler
// on Windows. One implementation per platform.
#pragma once

#include <ostream>

#include "printer_listing.h"

namespace hvldb {

// Reads every printer with its values into *listing; what the printer data
// holds but cannot be used is warned of on err. False, with the reason on
// err, when the printers cannot be listed at all.
[[nodiscard]] bool ReadPrinterListing(std::ostream& err, PrinterListing* listing);

}  // namespace hvldb
