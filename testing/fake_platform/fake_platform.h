// fake_platform.h - a controllable platform layer for the tests.
//
// Linked in place of the real platform, it lets a test fail the N-th heap
// allocation, count the blocks still held, fix the clock, supply printers
// with printer-data values and fix the country code. Every hook is reset by
// ResetFakePlatform(), which the test main runs before each test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// A literal in the public header's wide character: printer and value names
// are wchar_t text on Windows and char16_t text elsewhere.
#if defined(_WIN32)
#define HVL_WIDE(text) L##text
#else
#define HVL_WIDE(text) u##text
#endif

namespace hvl::fake {

using WideString = std::basic_string<HVL_WCHAR>;

void ResetFakePlatform();

// Heap: fail the allocation numbered n (1 = the next one); 0 fails none.
void FailAllocationNumber(uint64_t n);
// Allocations made since the last reset (failed ones included).
uint64_t AllocationCount();
// Blocks allocated and not yet released.
std::size_t BlocksHeld();

// Clock.
void SetClock(platform::LocalTime time);

// Country code text that the locale query answers; a null text makes the
// query fail. The default is "49".
void SetCountryCode(const char* text);
// Makes the locale query answer its size but then fill nothing, as when the
// user's locale changes between the two calls.
void FailCountryCodeFill();

// Printers: a printer that can be opened by name, and its values.
void AddPrinter(const WideString& name);
void SetPrinterValue(const WideString& printer, const WideString& valueName,
                     uint32_t type, std::vector<uint8_t> bytes);
void SetPrinterDword(const WideString& printer, const WideString& valueName,
                     uint32_t value);
// A handle for the named printer as a caller would hold it (not counted
// as opened by the library).
platform::PrinterHandle CallerHandle(const WideString& printer);

// Opens and closes made through the platform since the last reset.
std::size_t OpenCount();
std::size_t CloseCount();
// Printer-data reads made since the last reset.
std::size_t PrinterDataReads();

}  // namespace hvl::fake
