// platform_posix.cpp - the platform layer on POSIX systems.
//
// Spooler: the printer-data store (printer_store.h), one file per printer.
// Locale: the international calling code of the user's telephone locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/platform.h"
#include "platform/printer_store.h"
#include "text/utf_codec.h"

namespace hvl::platform {
namespace {

// Names arrive as UTF-16 and the store keeps them in UTF-8.
static_assert(std::is_same_v<HVL_WCHAR, char16_t>, "HVL_WCHAR is a UTF-16 code unit off Windows");

struct PosixPrinter {
    std::string path;  // the printer's value file
};

}  // namespace

bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle) {
    if (name == nullptr || handle == nullptr) return false;
    try {
        // A name with an unpaired surrogate has no UTF-8 form: no file can
        // hold it, as with any other name the store cannot hold.
        std::string utf8;
        std::string path;
        if (!text::Utf16ToUtf8(name, &utf8) || !FindPrinterFile(utf8, &path)) return false;
        auto* printer = new (std::nothrow) PosixPrinter;
        if (printer == nullptr) return false;
        printer->path = std::move(path);
        *handle = printer;
        return true;
    } catch (...) {
        return false;
    }
}

void ClosePrinter(PrinterHandle handle) { delete static_cast<PosixPrinter*>(handle); }

uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type, uint8_t* data,
                        uint32_t dataSize, uint32_t* needed) {
    if (handle == nullptr) return kErrorInvalidHandle;
    if (name == nullptr) return kErrorNotFound;
    try {
        std::string utf8;
        if (!text::Utf16ToUtf8(name, &utf8)) return kErrorNotFound;  // no line can carry it
        StoredValue value;
        if (!FindStoredValue(static_cast<PosixPrinter*>(handle)->path, utf8, &value)) return kErrorNotFound;
        const auto size = static_cast<uint32_t>(value.bytes.size());
        if (type != nullptr) *type = value.type;
        if (needed != nullptr) *needed = size;
        if (size > dataSize || (data == nullptr && size != 0)) return kErrorMoreData;
        if (size != 0) std::memcpy(data, value.bytes.data(), size);
        return kSuccess;
    } catch (...) {
        return kErrorNotFound;
    }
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
