// printer_store.h - the printer-data store that stands in for the spooler on
// POSIX systems.
//
// Printers live in a store directory (store_file.h), one file "<name>.reg"
// per printer (the name in UTF-8) holding its values in registry-export
// lines:
//     "Name"=dword:0000012c
//     "Name"=hex:01,02,03
//     "Name"="text"
// with ';' comments and blank lines; a UTF-8 byte-order mark at the start is
// skipped. A malformed line is skipped, never fatal. A printer's file is read
// and parsed once, when it is opened; its values are read from memory after
// that, so nothing done to the file later reaches an open printer.
//
// Nothing here throws; every block comes from StoreAllocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hvl::platform {

// The parsed values of one open printer.
struct StoredPrinter;

// Opens printer `name` (NUL-terminated UTF-16): reads and parses its file.
// Null when the store has no such printer, its file cannot be read (see
// ReadPrinterFile), the name is ill-formed UTF-16 or longer than the store
// holds (found without walking past that length), or memory runs out.
[[nodiscard]] StoredPrinter* LoadStoredPrinter(const char16_t* name);

// Frees what LoadStoredPrinter gave; null is ignored.
void FreeStoredPrinter(StoredPrinter* printer);

// Reads value `name` (NUL-terminated UTF-16) as the spooler's GetPrinterData
// does: the last well-formed line of that name wins, names compare without
// regard to ASCII case, and the results are the platform's (kSuccess,
// kErrorMoreData with *needed set, kErrorNotFound).
[[nodiscard]] uint32_t ReadStoredValue(const StoredPrinter& printer, const char16_t* name, uint32_t* type,
                                       uint8_t* data, uint32_t dataSize, uint32_t* needed);

// A value name's code unit as ReadStoredValue compares it (ASCII letters
// lowered): two names are one exactly when their units so folded are equal,
// for a tool that lists each value once as a lookup finds it (by hashing).
[[nodiscard]] char16_t FoldValueNameUnit(char16_t unit);

// What is wrong with a line the parser skips.
enum class MalformedLine : uint8_t {
    kNotAValueLine,  // it does not begin with a quoted name
    kName,           // the quoted name is not closed, not UTF-8, or no '=' follows it
    kNoData,         // after '=' neither dword:, hex: nor a quoted text
    kDword,          // dword: without its eight hex digits
    kHex,            // hex: with something other than pairs of hex digits between commas
    kText,           // the quoted text is not closed or not well-formed UTF-8
    kTrailing,       // more than blanks after the value
};

// Calls found with the number (from 1) of each line of a printer file's
// bytes that the parser skips as malformed, and what is wrong with it: not
// blank, not a ';' comment and not a well-formed value line. The library
// skips them silently; a tool that lists the store warns of them. Nothing is
// reported when memory runs out. found is not null, and bytes holds size
// bytes.
using MalformedLineFound = void (*)(void* context, std::size_t line, MalformedLine what);
void FindMalformedLines(const uint8_t* bytes, std::size_t size, MalformedLineFound found, void* context);

// One value line of an open printer as parsed: its name as UTF-16 code
// units and its data, both little-endian bytes inside the printer's block.
struct StoredValueView {
    const uint8_t* name;
    uint32_t nameUnits;
    const uint8_t* data;
    uint32_t size;
    uint32_t type;
};

// The index-th well-formed value line of an open printer, in the file's
// order, so that a tool can list what a printer holds; false past the last.
[[nodiscard]] bool StoredValueAt(const StoredPrinter& printer, std::size_t index, StoredValueView* view);

}  // namespace hvl::platform
