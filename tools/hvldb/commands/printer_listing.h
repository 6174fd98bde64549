// printer_listing.h - `hvldb printers`' listing: the printers found, each
// with its values or the reason it cannot be read, printed the same way
// whichever platform's printer data they come from.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace hvldb {

struct ListedValue {
    std::u16string name;        // as the printer data names it
    uint32_t type = 0;          // the registry's type number
    std::vector<uint8_t> data;  // the value's bytes as read
};

struct ListedPrinter {
    std::string name;                  // UTF-8, unescaped
    std::optional<std::string> fault;  // why its values cannot be read
    bool notRegular = false;           // its file is a directory, FIFO or device: exit 3
    std::vector<ListedValue> values;   // each name once
};

struct PrinterListing {
    std::string source;                 // what the heading names: "store DIR (from VAR)", "spooler"
    std::optional<std::string> absent;  // why there is nothing to list, said with "no printers"
    std::vector<ListedPrinter> printers;
};

// A value as one line shows it: "dword 300 (0x0000012C)", "text \"...\"",
// "binary 3 bytes: 01 02 FF" (any other type as "type N ..." with its bytes).
std::string ValueText(uint32_t type, std::span<const uint8_t> data);

// The heading, then each printer with its values in aligned columns, names
// and texts escaped for the terminal.
void PrintPrinterListing(std::ostream& out, const PrinterListing& listing);

}  // namespace hvldb
