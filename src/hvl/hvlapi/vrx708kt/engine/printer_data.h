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

// What one call of an entry point carries down the walk beside the request
// records it reads: the private copy of the caller's record (with neither
// printer handle nor name: the printer is the call's, not the record's) and
// the printer the call named. Made only by a call that names a printer; a
// call without one passes none, and its printer is the handle in its record.
struct CallContext {
    RequestRecord request;
    CallPrinter printer;
};

// The call context of a pack of no argument or one: the entry points' bodies
// are written once for a call without a context and one with it.
constexpr CallContext* ContextOf() { return nullptr; }
constexpr CallContext* ContextOf(CallContext* call) { return call; }

// A call context for request, whose printer is named and not yet open.
[[nodiscard]] inline CallContext NamedPrinterCall(const RequestRecord& request) {
    CallContext call{request, {request.printerName, nullptr, false}};
    call.request.printerHandle = nullptr;
    call.request.printerName = nullptr;
    return call;
}

// The handle that printer data is read through: with a call context, the
// printer the call named, opened now if this is its first read; without
// one, the handle in request. Null when there is none or the open failed.
[[nodiscard]] platform::PrinterHandle PrinterHandleOf(CallContext* call, const RequestRecord* request);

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
