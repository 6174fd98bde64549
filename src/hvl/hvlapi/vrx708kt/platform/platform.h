// platform.h - the services the library takes from the operating system.
//
// This is the only door to the print spooler, the clock, the locale and the
// heap. Each implementation (platform_win32.cpp over the Windows spooler and
// kernel, platform_posix.cpp elsewhere; the build picks one) provides exactly
// these functions, and tests link a controllable one in its place, so nothing
// of the tests exists in the shipped library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hvlapi.h"

namespace hvl::platform {

using PrinterHandle = void*;

// Value types of printer data, with the registry's numbers.
constexpr uint32_t kTypeText = 1;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;

// Results of GetPrinterData, with the system error numbers.
constexpr uint32_t kSuccess = 0;
constexpr uint32_t kErrorNotFound = 2;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorMoreData = 234;

// Opens the printer named by a NUL-terminated UTF-16 name. True stores a
// nonzero handle in *handle; false leaves *handle alone.
[[nodiscard]] bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle);

// Closes a handle that OpenPrinter gave; any other handle is left alone.
void ClosePrinter(PrinterHandle handle);

// Reads printer-data value `name` (NUL-terminated UTF-16). On kSuccess the
// value's bytes stand in data and *needed holds their count; a value larger
// than dataSize gives kErrorMoreData with *needed set; missing gives
// kErrorNotFound; a handle OpenPrinter did not give, or has closed, gives
// kErrorInvalidHandle. *type receives the value's type when it is found.
[[nodiscard]] uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type,
                                      uint8_t* data, uint32_t dataSize, uint32_t* needed);

struct LocalTime {
    uint16_t year;
    uint16_t month;  // 1-12
    uint16_t day;    // 1-31
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};

// The local date and time.
void GetLocalTime(LocalTime* time);

// The country code of the user's default locale as decimal text. With a
// null buffer or size 0 it returns the text's length with its NUL; with a
// buffer it fills it and returns the characters written with the NUL. 0 on
// failure (no locale data, buffer too small).
[[nodiscard]] uint32_t GetLocaleCountryCode(char* buffer, uint32_t size);

// Fixed heap blocks; null when the heap is exhausted.
[[nodiscard]] void* AllocFixed(std::size_t bytes);
void FreeFixed(void* block);

}  // namespace hvl::platform
