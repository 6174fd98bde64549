// platform_win32.cpp - the platform layer on Windows: the print spooler,
// the kernel's clock, locale and global heap, called the way a printer
// driver component calls them.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winspool.h>
// The SDK maps these names to their A or W forms by macro; the layer's own
// functions carry the plain names.
#undef OpenPrinter
#undef GetPrinterData

#include <climits>
#include <type_traits>

#include "platform/platform.h"

namespace hvl::platform {

// The spooler takes the printer name as the platform's wide character, which
// the public header promises to be the caller's HVL_WCHAR.
static_assert(std::is_same_v<HVL_WCHAR, WCHAR>, "HVL_WCHAR must be the platform's wide character");
static_assert(sizeof(DWORD) == sizeof(uint32_t), "a DWORD is the library's 32-bit word");

bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle) {
    if (name == nullptr || handle == nullptr) return false;
    HANDLE opened = nullptr;
    // The spooler's prototype takes a non-const name but does not write it.
    if (!::OpenPrinterW(const_cast<LPWSTR>(name), &opened, nullptr)) return false;
    if (opened == nullptr) return false;
    *handle = opened;
    return true;
}

void ClosePrinter(PrinterHandle handle) {
    if (handle != nullptr) static_cast<void>(::ClosePrinter(handle));
}

uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type, uint8_t* data,
                        uint32_t dataSize, uint32_t* needed) {
    if (handle == nullptr) return kErrorInvalidHandle;
    DWORD valueType = type != nullptr ? *type : kTypeDword;
    DWORD valueSize = 0;
    const DWORD status = ::GetPrinterDataW(handle, const_cast<LPWSTR>(name), &valueType, data,
                                           dataSize, &valueSize);
    if (type != nullptr) *type = valueType;
    if (needed != nullptr) *needed = valueSize;
    return status;
}

void GetLocalTime(LocalTime* time) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    time->year = now.wYear;
    time->month = now.wMonth;
    time->day = now.wDay;
    time->hour = now.wHour;
    time->minute = now.wMinute;
    time->second = now.wSecond;
}

uint32_t GetLocaleCountryCode(char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) {
        const int length = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0);
        return length > 0 ? static_cast<uint32_t>(length) : 0u;
    }
    // A block larger than the locale call can describe is offered in part;
    // the country code is a few digits either way.
    const int offered = size > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    const int written = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, offered);
    return written > 0 ? static_cast<uint32_t>(written) : 0u;
}

void* AllocFixed(std::size_t bytes) { return ::GlobalAlloc(GMEM_FIXED, bytes == 0 ? 1 : bytes); }

void FreeFixed(void* block) {
    if (block != nullptr) static_cast<void>(::GlobalFree(block));
}

}  // namespace hvl::platform
