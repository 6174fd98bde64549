// printer_store.h - the printer-data store that stands in for the spooler on
// POSIX systems.
//
// Printers live in a store directory, one file "<name>.reg" per printer (the
// name in UTF-8) holding its values in registry-export lines:
//     "Name"=dword:0000012c
//     "Name"=hex:01,02,03
//     "Name"="text"
// with ';' comments and blank lines. A malformed line is skipped, never fatal.
// The directory is HVL_PRINTER_DATA_DIR, else $XDG_CONFIG_HOME/hvl/printers,
// else ~/.config/hvl/printers.
//
// Both functions allocate: callers that must not throw catch std::bad_alloc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvl::platform {

// A value as the spooler hands it out: its type (kTypeDword, kTypeBinary,
// kTypeText) and its bytes; a text is NUL-terminated UTF-16 in little-endian
// order.
struct StoredValue {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};

// The file of printer `name` (UTF-8) when it exists in the store. False for a
// name the store cannot hold as a file name inside its directory.
[[nodiscard]] bool FindPrinterFile(const std::string& name, std::string* path);

// Reads value `name` (UTF-8) from a printer's file; the last well-formed line
// of that name wins, as a later import overrides an earlier one.
[[nodiscard]] bool FindStoredValue(const std::string& path, const std::string& name, StoredValue* found);

}  // namespace hvl::platform
