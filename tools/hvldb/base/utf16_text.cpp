// utf16_text.cpp - UTF-16 read for showing.
#include "utf16_text.h"

#include "text/utf_codec.h"

namespace hvldb {

// Each unit is read little-endian, low byte first, so the bytes 0x41 0x00 give u'A'; the caller
// must supply 2 * units readable bytes.
std::u16string Utf16Units(const uint8_t* bytes, std::size_t units) {
    std::u16string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) text += static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

std::string ShownUtf8(std::u16string_view text) {
    std::string utf8;
    for (std::u16string_view rest = text; !rest.empty();) {
        const hvl::text::DecodedCodePoint decoded = hvl::text::DecodeUtf16(rest);
        // A decode of length 0 marks a unit that cannot be decoded, such as an unpaired surrogate;
        // it is shown as U+FFFD and only that one unit is skipped, so the loop always moves
        // forward.
        hvl::text::AppendUtf8(decoded.length == 0 ? U'\uFFFD' : decoded.codePoint, &utf8);
        rest.remove_prefix(decoded.length == 0 ? 1 : decoded.length);
    }
    return utf8;
}

}  // namespace hvldb
