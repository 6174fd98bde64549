// platform_posix.cpp - the platform layer on POSIX systems.
//
// Spooler: the printer-data store (printer_store.h), one file per printer,
// and the table of printers open (printer_handles.h), in which a handle is
// only ever looked up: a handle this layer did not issue, or has closed,
// names a printer whose reads fail, as the spooler answers an unknown handle.
// Locale: the international calling code of the user's telephone locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "platform/platform.h"
#include "platform/printer_handles.h"
#include "platform/printer_store.h"

namespace hvl::platform {

// Names arrive as UTF-16 and the store keeps them in UTF-8.
static_assert(std::is_same_v<HVL_WCHAR, char16_t>, "HVL_WCHAR is a UTF-16 code unit off Windows");

bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle) {
    if (name == nullptr || handle == nullptr) return false;
    StoredPrinter* printer = LoadStoredPrinter(name);
    if (printer == nullptr) return false;
    const uintptr_t issued = IssueHandle(printer);
    if (issued == 0) {
        FreeStoredPrinter(printer);
        return false;
    }
    *handle = reinterpret_cast<PrinterHandle>(issued);
    return true;
}

void ClosePrinter(PrinterHandle handle) { RetireHandle(reinterpret_cast<uintptr_t>(handle)); }

uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type, uint8_t* data,
                        uint32_t dataSize, uint32_t* needed) {
    const PinnedPrinter pinned = PinPrinter(reinterpret_cast<uintptr_t>(handle));
    if (pinned.printer == nullptr) return kErrorInvalidHandle;
    const uint32_t status = ReadStoredValue(*pinned.printer, name, type, data, dataSize, needed);
    UnpinPrinter(pinned);
    return status;
}

void GetLocalTime(LocalTime* time) {
    if (time == nullptr) return;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (::localtime_r(&now, &parts) == nullptr) {
        *time = LocalTime{1970, 1, 1, 0, 0, 0};
        return;
    }
    time->year = static_cast<uint16_t>(parts.tm_year + 1900);
    time->month = static_cast<uint16_t>(parts.tm_mon + 1);
    time->day = static_cast<uint16_t>(parts.tm_mday);
    time->hour = static_cast<uint16_t>(parts.tm_hour);
    time->minute = static_cast<uint16_t>(parts.tm_min);
    time->second = static_cast<uint16_t>(parts.tm_sec);
}

uint32_t GetLocaleCountryCode(char* buffer, uint32_t size) {
    // A private locale object: the process locale is never changed, so this
    // is safe from any thread.
    locale_t telephone = ::newlocale(LC_TELEPHONE_MASK, "", static_cast<locale_t>(nullptr));
    if (telephone == static_cast<locale_t>(nullptr)) return 0;
    const char* prefix = ::nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, telephone);
    uint32_t result = 0;
    if (prefix != nullptr && *prefix != '\0') {
        const auto length = static_cast<uint32_t>(std::strlen(prefix) + 1);
        if (buffer == nullptr || size == 0) {
            result = length;
        } else if (size >= length) {
            std::memcpy(buffer, prefix, length);
            result = length;
        }
    }
    ::freelocale(telephone);
    return result;
}

void* AllocFixed(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void FreeFixed(void* block) { std::free(block); }

}  // namespace hvl::platform
