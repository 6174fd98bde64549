// printer_source_spooler.cpp - the printers of the system's print spooler,
// local ones and connections, each with the printer-data values the model
// reads: the names item 0x0008 gives, read as the library reads them.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printable_text.h"
#include "printer_source.h"
#include "printer_value_names.h"
#include "system_error_text.h"
#include "utf16_text.h"

namespace hvldb {
namespace {

// The spooler's calls take names as non-const wide strings but do not
// write them.
LPWSTR SpoolerText(const std::u16string& text) {
    static_assert(sizeof(char16_t) == sizeof(WCHAR), "the spooler's wide character is a UTF-16 code unit");
    return reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text.c_str()));
}

// The names of the spooler's printers, or nothing with *error saying why
// they cannot be listed.
std::optional<std::vector<std::u16string>> SpoolerPrinterNames(std::string* error) {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    DWORD returned = 0;
    // Sized by a first call; a printer added meanwhile asks for more again.
    // A spooler that refuses the buffer while naming a size no larger (Wine's
    // does when printers come and go during the call) gets a larger one
    // anyway, a few times at most.
    constexpr int kAttempts = 8;
    for (int attempt = 1;
         !EnumPrintersW(flags, nullptr, 4, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &returned);
         ++attempt) {
        const DWORD code = GetLastError();
        if (code != ERROR_INSUFFICIENT_BUFFER || attempt == kAttempts) {
            *error = SystemErrorText(code);
            return std::nullopt;
        }
        buffer.resize(std::max<std::size_t>(needed, buffer.size() * 2));
    }
    std::vector<std::u16string> names;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        const WCHAR* name = printers[i].pPrinterName;
        if (name != nullptr) names.emplace_back(name, name + std::char_traits<WCHAR>::length(name));
    }
    return names;
}

struct PrinterCloser {
    void operator()(HANDLE printer) const { static_cast<void>(ClosePrinter(printer)); }
};
using OpenedPrinter = std::unique_ptr<void, PrinterCloser>;

// One value read by name: nothing when the printer has none of that name,
// *status set when the spooler fails otherwise.
std::optional<ListedValue> ReadValue(HANDLE printer, const std::u16string& name, DWORD* status) {
    ListedValue value{name, 0, {}};
    DWORD type = 0;
    DWORD needed = 0;
    *status = GetPrinterDataW(printer, SpoolerText(name), &type, nullptr, 0, &needed);
    // A value that grew between the call that sizes it and the one that
    // reads it is sized again.
    while (*status == ERROR_MORE_DATA || (*status == ERROR_SUCCESS && value.data.size() != needed)) {
        value.data.resize(needed);
        *status = GetPrinterDataW(printer, SpoolerText(name), &type, value.data.data(),
                                  static_cast<DWORD>(value.data.size()), &needed);
    }
    if (*status == ERROR_FILE_NOT_FOUND) {
        *status = ERROR_SUCCESS;
        return std::nullopt;
    }
    if (*status != ERROR_SUCCESS) return std::nullopt;
    value.type = type;
    return value;
}

ListedPrinter ReadPrinter(const std::u16string& name, const std::vector<std::u16string>& valueNames) {
    ListedPrinter listed{ShownUtf8(name), std::nullopt, false, {}};
    // Reading printer data needs no more than the access every user has.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE handle = nullptr;
    if (!OpenPrinterW(SpoolerText(name), &handle, &access)) {
        listed.fault = "the spooler does not open it: " + SystemErrorText(GetLastError());
        return listed;
    }
    const OpenedPrinter printer(handle);
    for (const std::u16string& valueName : valueNames) {
        DWORD status = ERROR_SUCCESS;
        std::optional<ListedValue> value = ReadValue(printer.get(), valueName, &status);
        if (status != ERROR_SUCCESS) {
            listed.fault = "the spooler does not read its value " + QuoteText(ShownUtf8(valueName)) + ": " +
                           SystemErrorText(status);
            listed.values.clear();
            break;
        }
        if (value) listed.values.push_back(std::move(*value));
    }
    return listed;
}

}  // namespace

bool ReadPrinterListing(std::ostream& err, PrinterListing* listing) {
    listing->source = "spooler";
    std::string error;
    const std::optional<std::vector<std::u16string>> names = SpoolerPrinterNames(&error);
    if (!names) {
        err << "hvldb printers: cannot list the spooler's printers: " << error << '\n';
        return false;
    }
    const std::vector<std::u16string> valueNames = ModelValueNames();
    for (const std::u16string& name : *names) listing->printers.push_back(ReadPrinter(name, valueNames));
    std::sort(listing->printers.begin(), listing->printers.end(),
              [](const ListedPrinter& a, const ListedPrinter& b) { return a.name < b.name; });
    return true;
}

}  // namespace hvldb
