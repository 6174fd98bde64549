/*
 * Creates a printer in the real spooler for one test and removes it afterwards. The constructor
 * installs the test driver, then adds the printer; when a printer of that name already exists, it
 * deletes that one and adds it again. Failures are recorded in error_ rather than thrown. The
 * handle that AddPrinterW returns is kept for the object's lifetime, used by the value setters and
 * DenyEveryone, and deleted and closed by the destructor.
 */
#include "spooler_printer.h"

#include <gtest/gtest.h>

namespace hvl::test {
namespace {

constexpr wchar_t kDriverName[] = L"HVL Test PostScript";

std::string Failure(const char* what, DWORD code) {
    return std::string(what) + " failed with error " + std::to_string(code);
}

// Installs the test driver over the built-in PostScript driver. Installing it
// again (another test, another process) is harmless.
DWORD InstallDriver() {
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(kDriverName);
    driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
    driver.pDataFile = const_cast<LPWSTR>(L"generic.ppd");
    driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
    // The status goes back to the constructor, which reports it only when adding the printer also
    // fails, since a driver that is already installed can still serve the printer.
    return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES)
               ? ERROR_SUCCESS
               : GetLastError();
}

// Adds the printer; null with the error in *status when that fails.
HANDLE AddTestPrinter(std::wstring& name, DWORD* status) {
    PRINTER_INFO_2W printer{};
    // data() gives a writable pointer into the caller's string, so the string must outlive the
    // call; the constructor passes name_.
    printer.pPrinterName = name.data();
    printer.pPortName = const_cast<LPWSTR>(L"FILE:");
    printer.pDriverName = const_cast<LPWSTR>(kDriverName);
    printer.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
    printer.pDatatype = const_cast<LPWSTR>(L"RAW");
    HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    *status = handle != nullptr ? ERROR_SUCCESS : GetLastError();
    return handle;
}

}  // namespace

std::wstring TestPrinterName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For suite "Dll" and test "Foo" this gives L"HVL Dll.Foo"; each byte of the narrow name
    // becomes one wide character.
    const std::string name = std::string("HVL ") + info->test_suite_name() + "." + info->name();
    return std::wstring(name.begin(), name.end());
}

SpoolerPrinter::SpoolerPrinter(std::wstring name) : name_(std::move(name)) {
    const DWORD driverStatus = InstallDriver();
    DWORD status = ERROR_SUCCESS;
    handle_ = AddTestPrinter(name_, &status);
    // Only this error triggers the delete-and-retry; any other status goes straight to error_.
    if (handle_ == nullptr && status == ERROR_PRINTER_ALREADY_EXISTS) {
        // Left by an interrupted run, perhaps with values: start afresh.
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE stale = nullptr;
        if (OpenPrinterW(name_.data(), &stale, &access)) {
            // Both results are ignored: if the old printer stays, the second add fails and its
            // status is the one reported.
            static_cast<void>(DeletePrinter(stale));
            static_cast<void>(ClosePrinter(stale));
        }
        handle_ = AddTestPrinter(name_, &status);
    }
    if (handle_ != nullptr) return;
    error_ = Failure("AddPrinterW", status);
    if (driverStatus != ERROR_SUCCESS) error_ += "; " + Failure("AddPrinterDriverExW", driverStatus);
}

SpoolerPrinter::~SpoolerPrinter() {
    // A failed constructor leaves no printer to remove.
    if (handle_ == nullptr) return;
    // Deletion needs the open handle, so it comes before the close.
    static_cast<void>(DeletePrinter(handle_));
    static_cast<void>(ClosePrinter(handle_));
}

bool SpoolerPrinter::SetDword(const wchar_t* valueName, uint32_t value) {
    // Copied into a DWORD so that the spooler receives exactly four bytes.
    DWORD word = value;
    return SetPrinterDataW(handle_, const_cast<LPWSTR>(valueName), REG_DWORD,
                           reinterpret_cast<LPBYTE>(&word), sizeof word) == ERROR_SUCCESS;
}

bool SpoolerPrinter::SetBinary(const wchar_t* valueName, const std::vector<uint8_t>& bytes) {
    return SetPrinterDataW(handle_, const_cast<LPWSTR>(valueName), REG_BINARY,
                           const_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size())) ==
           ERROR_SUCCESS;
}

bool SpoolerPrinter::SetText(const wchar_t* valueName, const std::wstring& text) {
    return SetPrinterDataW(handle_, const_cast<LPWSTR>(valueName), REG_SZ,
                           reinterpret_cast<LPBYTE>(const_cast<wchar_t*>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

DWORD SpoolerPrinter::DenyEveryone() {
    SECURITY_DESCRIPTOR descriptor{};
    // An ACL that holds only its header has no entries, and a present but empty DACL grants no
    // access, unlike a null DACL, which grants all.
    ACL empty{};
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !InitializeAcl(&empty, sizeof empty, ACL_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, &empty, FALSE)) {
        return GetLastError();
    }
    // Level 3 changes only the printer's security descriptor.
    PRINTER_INFO_3 security{&descriptor};
    return SetPrinterW(handle_, 3, reinterpret_cast<LPBYTE>(&security), 0) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace hvl::test
