// printer_check.cpp - checking a printer name with the codec and the store.
#include "printer_check.h"

#include <cstdio>

#include "printable_text.h"
#include "text/utf_codec.h"
#if !defined(_WIN32)
#include "platform/printer_store.h"
#include "platform/store_file.h"
#include "platform/store_heap.h"
#endif

namespace hvldb {

// Decodes one code point at a time until DecodeUtf8 reports length 0. Where that happens, at is
// the offset of the first bad byte; otherwise at reaches the end and the text is well-formed. Up
// to kMaxUtf8Units bytes from that offset are shown in hex.
std::optional<std::string> Utf8Fault(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const hvl::text::DecodedCodePoint decoded = hvl::text::DecodeUtf8(text.substr(at));
        if (decoded.length == 0) break;
        at += decoded.length;
    }
    if (at == text.size()) return std::nullopt;
    std::string bytes;
    for (std::size_t i = at; i < text.size() && i < at + hvl::text::kMaxUtf8Units; ++i) {
        char hex[4];
        // Four bytes hold an optional leading space, two hex digits and the NUL. Bytes C0 AF at
        // offset 0 give "C0 AF".
        std::snprintf(hex, sizeof hex, "%s%02X", i == at ? "" : " ", static_cast<unsigned char>(text[i]));
        bytes += hex;
    }
    return "is not well-formed UTF-8 at byte " + std::to_string(at) + " (" + bytes +
           "): overlong forms, surrogates, code points above U+10FFFF and cut-short sequences are refused";
}

#if defined(_WIN32)

std::optional<std::string> StoreDirectoryText() { return std::nullopt; }

// The spooler holds any name; only the text itself is checked.
PrinterNameCheck CheckPrinterName(std::string_view name) {
    PrinterNameCheck check;
    if (auto fault = Utf8Fault(name)) check.error = "the printer name " + *fault;
    return check;
}

#else

// Joins base and below with exactly one slash, so "a/" with "b" and "a" with "b" both give "a/b".
// An empty below leaves base alone. The variable the path came from follows in parentheses.
std::optional<std::string> StoreDirectoryText() {
    hvl::platform::StoreDirectoryName directory{};
    if (!hvl::platform::NameStoreDirectory(&directory)) return std::nullopt;
    std::string path = directory.base;
    if (*directory.below != '\0') path += std::string(path.ends_with('/') ? "" : "/") + directory.below;
    return PrintableText(path) + " (from " + directory.variable + ")";
}

// The checks run in order: UTF-8, then the store's naming rules, then lookup. Each failing step
// returns with exactly one of error, refused or warning set. A printer the store loads returns
// with none set.
PrinterNameCheck CheckPrinterName(std::string_view name) {
    PrinterNameCheck check;
    if (auto fault = Utf8Fault(name)) {
        check.error = "the printer name " + *fault;
        return check;
    }
    if (!hvl::platform::IsSafePrinterName(name)) {
        // The reason is chosen by length alone: a name over kMaxPrinterNameBytes is reported as
        // too long, and any other refused name gets the remaining reasons.
        check.error = "the printer name '" + PrintableText(name) + "' can name no printer of the store: " +
                      (name.size() > hvl::platform::kMaxPrinterNameBytes
                           ? "it is longer than the " + std::to_string(hvl::platform::kMaxPrinterNameBytes) +
                                 " bytes a store name holds"
                           : std::string("it is empty, '.' or '..', or holds a path separator"));
        return check;
    }
    std::u16string units;
    if (!hvl::text::Utf8ToUtf16(name, &units)) return check;  // refused by Utf8Fault above
    // The loaded printer is freed at once, since the check only needs to know that it loads.
    hvl::platform::StoredPrinter* printer = hvl::platform::LoadStoredPrinter(units.c_str());
    if (printer != nullptr) {
        hvl::platform::FreeStoredPrinter(printer);
        return check;
    }
    const auto directory = StoreDirectoryText();
    // A directory, FIFO or device in a printer's place is refused (the
    // store opened it without waiting): it is no printer data at all.
    hvl::platform::StoreFile file;
    hvl::platform::StoreFileStatus status;
    // A file that reads but did not load as a printer still falls through to the warning, after
    // its bytes are freed. Every fault other than kNotRegular also ends in the warning.
    if (hvl::platform::ReadPrinterFile(name, &file, &status)) {
        hvl::platform::StoreFree(file.bytes);
    } else if (status.fault == hvl::platform::StoreFileFault::kNotRegular) {
        check.refused = "the file of printer '" + PrintableText(name) + "' in the store " +
                        (directory ? *directory : std::string()) +
                        " is not a regular file (a directory, a FIFO or a device): it is not read";
        return check;
    }
    // A warning does not stop the command: the query is asked with no printer data.
    check.warning = "no printer '" + PrintableText(name) + "' can be read from the store " +
                    (directory ? *directory : std::string("(the environment names no store directory)")) +
                    "; asking without its printer data";
    return check;
}

#endif

}  // namespace hvldb
