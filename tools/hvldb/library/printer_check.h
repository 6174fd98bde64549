// printer_check.h - what hvldb says about a printer name before it asks with
// it: refused when the name is not UTF-8 or the store can never hold it,
// warned of when the store holds no such printer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hvldb {

struct PrinterNameCheck {
    std::optional<std::string> error;    // refuse the command line with this
    std::optional<std::string> warning;  // the query runs, as the library would run it
    std::optional<std::string> refused;  // the store's file of it is no regular file: exit 3
};

// Checks a --printer name (UTF-8) against the codec and the printer-data
// store's own rules, and looks the printer up in the store. The messages
// quote the name escaped for the terminal.
PrinterNameCheck CheckPrinterName(std::string_view name);

// Why text is not well-formed UTF-8 ("at byte 0 (C0 AF) ..."), or nothing
// when it is.
std::optional<std::string> Utf8Fault(std::string_view text);

// The store directory as the environment names it, for messages: the path,
// escaped for the terminal, and the variable it comes from. Nothing where
// the environment names none, or where printer data comes from the system's
// spooler.
std::optional<std::string> StoreDirectoryText();

}  // namespace hvldb
