// printer_data.h - the outside values a walk can read: printer-data values
// through the call's printer, and the country code of the user's locale.
#pragma once

#include <cstdint>

#include "hvlapi.h"
#include "image/database_image.h"
#include "platform/platform.h"

namespace hvl {

// A printer the caller named without opening it. Most items read no printer
// data, so the printer is opened only by the first read of its data in the
// call (a network printer's name can take long to open), at most once, and
// closed by CloseCallPrinter when the call ends.
struct CallPrinter {
    const HVL_WCHAR* name;
    platform::PrinterHandle handle;
    bool openTried;
};

// Marks a record made by ReadingThrough: its printerHandle is a CallPrinter.
// The address is the library's own, so no caller's record can carry it as a
// printer name.
inline constexpr HVL_WCHAR kReadThroughCallPrinter[1] = {0};

// A copy of request whose printer data is read through *printer. Scratch
// records copied from it read through the same printer; the caller's
// record is never touched. Inline: every call that names a printer makes
// one, whether or not it reads the printer's data.
[[nodiscard]] inline RequestRecord ReadingThrough(const RequestRecord& request, CallPrinter* printer) {
    RequestRecord copy = request;
    copy.printerHandle = printer;
    copy.printerName = kReadThroughCallPrinter;
    return copy;
}

// The handle that printer data of request is read through: the caller's
// own, or the named printer of the call, opened now if this is its first
// read. Null when there is none or the open failed.
[[nodiscard]] platform::PrinterHandle PrinterHandleOf(const RequestRecord* request);

// Closes the call's printer if a read opened it.
void CloseCallPrinter(CallPrinter& printer);

// Reads printer-data value `name` (NUL-terminated UTF-16) into the four
// bytes of word, cleared first, so that a shorter value reads as its bytes
// followed by zeros. True when read; false for no handle or a failed read.
[[nodiscard]] bool ReadPrinterWord(platform::PrinterHandle handle, const HVL_WCHAR* name, uint8_t word[4]);

// Reads a 32-bit printer-data value whose name is the LeafText (nameHead,
// nameTail). The value is cleared first. RESULT_OK read; RESULT_NO_VALUE not
// read (no handle, the spooler failed); RESULT_ERROR a fault (bad name node,
// no memory, null value).
[[nodiscard]] int32_t ReadPrinterDataDword(const DatabaseImage& image, platform::PrinterHandle printerHandle,
                                           uint32_t nameHead, uint32_t nameTail, int32_t* value);

// The user's locale country code (international calling code) for source
// key 0x500F. True with the code in value; false otherwise.
[[nodiscard]] bool GetUserCountryCode(uint16_t sourceKey, int32_t* value);

}  // namespace hvl
