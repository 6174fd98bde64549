// utf16_text.h - UTF-16 from the library and the printer-data store, read
// for showing rather than for passing on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hvldb {

// The code units of little-endian UTF-16 bytes (2 * units of them).
std::u16string Utf16Units(const uint8_t* bytes, std::size_t units);

// text as UTF-8, leniently: an unpaired surrogate comes out as U+FFFD and
// the rest of the text still shows (the strict codec would refuse it all).
std::string ShownUtf8(std::u16string_view text);

}  // namespace hvldb
