// printer_data.h - the two outside values a selector can read: a 32-bit
// printer-data value, and the country code of the user's locale.
#pragma once

#include <cstdint>

#include "image/database_image.h"

namespace hvl {

// Reads a 32-bit printer-data value whose name is the LeafText (nameHead,
// nameTail). The value is cleared first. 0 read; 1 not read (no handle, the
// spooler failed); -1 fault (bad name node, no memory, null value).
[[nodiscard]] int32_t ReadPrinterDataDword(const DatabaseImage& image, void* printerHandle,
                                           uint32_t nameHead, uint32_t nameTail, int32_t* value);

// The user's locale country code (international calling code) for source
// key 0x500F. 0 with the code in value; -1 otherwise.
[[nodiscard]] int32_t GetUserCountryCode(uint16_t sourceKey, int32_t* value);

}  // namespace hvl
