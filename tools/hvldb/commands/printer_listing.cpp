// printer_listing.cpp - printing the printers and their values.
#include "printer_listing.h"

#include <algorithm>
#include <cstdio>

#include "count_text.h"
#include "platform/platform.h"
#include "printable_text.h"
#include "utf16_text.h"

namespace hvldb {
namespace {

using hvl::platform::kTypeBinary;
using hvl::platform::kTypeDword;
using hvl::platform::kTypeText;

// UTF-16 as UTF-8 for showing, without the terminator the data stores.
std::string Utf16Text(std::u16string text) {
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    // All trailing NULs are dropped, so "abc\0\0" shows as "abc", while NULs inside the text stay.
    return ShownUtf8(text);
}

}  // namespace

// A dword needs exactly four bytes and is read little-endian, then shown both signed and in hex:
// bytes 2C 01 00 00 give "dword 300 (0x0000012C)". Text needs an even byte count, since it is
// UTF-16.
std::string ValueText(uint32_t type, std::span<const uint8_t> data) {
    char number[48];
    if (type == kTypeDword && data.size() == 4) {
        const uint32_t word = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                              (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
        std::snprintf(number, sizeof number, "dword %d (0x%08X)", static_cast<int32_t>(word), word);
        return number;
    }
    if (type == kTypeText && data.size() % 2 == 0) {
        return "text " + QuoteText(Utf16Text(Utf16Units(data.data(), data.size() / 2)));
    }
    // Any other case ends in the byte dump, including a dword of the wrong size or text with an
    // odd byte count, labelled "binary" or by its type number.
    std::string text = type == kTypeBinary ? "binary" : "type " + std::to_string(type);
    text += " " + CountOf(data.size(), "byte");
    for (std::size_t i = 0; i < data.size(); ++i) {
        // ": " comes before the first byte and a space before each of the others, so empty data
        // gets no colon.
        std::snprintf(number, sizeof number, "%s%02X", i == 0 ? ": " : " ", data[i]);
        text += number;
    }
    return text;
}

void PrintPrinterListing(std::ostream& out, const PrinterListing& listing) {
    out << listing.source << ": ";
    if (listing.printers.empty()) {
        // The reason for an empty listing is shown only when there are no printers.
        out << "no printers" << (listing.absent ? " (" + *listing.absent + ")" : std::string()) << '\n';
        return;
    }
    out << CountOf(listing.printers.size(), "printer") << '\n';
    for (const ListedPrinter& printer : listing.printers) {
        out << QuoteText(printer.name) << ": ";
        // A printer that could not be read shows its fault in place of any values.
        if (printer.fault) {
            out << "cannot be read: " << *printer.fault << '\n';
            continue;
        }
        out << CountOf(printer.values.size(), "value") << '\n';
        std::vector<std::string> names;
        std::size_t width = 0;
        for (const ListedValue& value : printer.values) {
            // The width is measured on the quoted, escaped names, because that is the text
            // printed, so the value column lines up.
            names.push_back(QuoteText(Utf16Text(value.name)));
            width = std::max(width, names.back().size());
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            out << "  " << names[i] << std::string(width - names[i].size() + 2, ' ')
                << ValueText(printer.values[i].type, printer.values[i].data) << '\n';
        }
    }
}

}  // namespace hvldb
