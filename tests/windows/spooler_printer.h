// spooler_printer.h - a printer installed in the real spooler for one test.
//
// The printer uses the system's built-in PostScript driver on port FILE:, so
// nothing is ever printed; it starts with no printer data and is deleted
// again when the test ends. Each test
// names its own printer, so tests that run in parallel processes never share
// one.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hvl::test {

class SpoolerPrinter {
public:
    explicit SpoolerPrinter(std::wstring name);
    ~SpoolerPrinter();
    SpoolerPrinter(const SpoolerPrinter&) = delete;
    SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

    // Empty when the printer is in place; otherwise what failed.
    const std::string& error() const { return error_; }
    const std::wstring& name() const { return name_; }
    // A handle with full access, as a caller of the library would hold one.
    HANDLE handle() const { return handle_; }

    // Stores a printer-data value; true on success.
    bool SetDword(const wchar_t* valueName, uint32_t value);
    bool SetBinary(const wchar_t* valueName, const std::vector<uint8_t>& bytes);
    // A text value (REG_SZ), stored with its terminating NUL.
    bool SetText(const wchar_t* valueName, const std::wstring& text);

    // Gives the printer a security descriptor whose empty access list grants
    // nobody anything, so that opening it by name is refused; the handle
    // held here keeps the access it was opened with. ERROR_SUCCESS or the
    // spooler's error.
    DWORD DenyEveryone();

private:
    std::wstring name_;
    HANDLE handle_ = nullptr;
    std::string error_;
};

// A printer name unique to the running test: "HVL <suite>.<test>".
std::wstring TestPrinterName();

}  // namespace hvl::test
