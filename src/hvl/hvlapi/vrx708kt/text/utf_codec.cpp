// utf_codec.cpp - strict UTF-8 and UTF-16 decoding and encoding.
#include "text/utf_codec.h"

namespace hvl::text {
namespace {

// The highest Unicode scalar value. DecodeUtf8 needs this check because a lead of F5 to F7 passes
// the four-byte test and can build up to 21 bits.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Surrogates D800 to DFFF are not scalar values. DecodeUtf8 refuses them when they are encoded in
// three bytes, and DecodeUtf16 accepts them only as a high-then-low pair.
constexpr bool IsSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }
constexpr char32_t kLastHighSurrogate = 0xDBFF;
constexpr bool IsLowSurrogate(char32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }

// Encodes into a local buffer first, then appends one or two units. codePoint must already be
// valid, which both converters ensure by decoding before they encode.
void AppendUtf16(char32_t codePoint, std::u16string* out) {
    char16_t units[kMaxUtf16Units];
    out->append(units, EncodeUtf16(codePoint, units));
}

}  // namespace

// A result with zero length (the default, returned for empty or bad input) means failure, so
// callers stop instead of skipping bytes. For example, E2 82 AC gives 0x2, then 0x82, then
// 0x82<<6|0x2C = 0x20AC, with length 3.
DecodedCodePoint DecodeUtf8(std::string_view text) noexcept {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t shortest = 0;  // the lowest code point that needs this length
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1Fu;
        shortest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0Fu;
        shortest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07u;
        shortest = 0x10000;
    } else {
        return {};  // a continuation byte, or a lead no code point uses
    }
    // A sequence cut off by the end of text fails here instead of reading past the end.
    if (text.size() < length) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return {};
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Four bytes hold at most 21 bits, so the value cannot have wrapped.
    if (codePoint < shortest || IsSurrogate(codePoint) || codePoint > kMaxCodePoint) return {};
    return {codePoint, length};
}

DecodedCodePoint DecodeUtf16(std::u16string_view text) noexcept {
    if (text.empty()) return {};
    const char32_t unit = text[0];
    if (!IsSurrogate(unit)) return {unit, 1};
    // unit is a surrogate here, so one above the high ones is a low one and
    // cannot lead.
    if (unit > kLastHighSurrogate || text.size() < 2 || !IsLowSurrogate(text[1])) return {};
    // For example, D83D DE00 gives (0x3D<<10) + 0x200 + 0x10000 = 0x1F600.
    return {0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[1]) - 0xDC00), 2};
}

// Writes one to four bytes, so out needs room for kMaxUtf8Units. Nothing here checks for
// surrogates or the upper bound.
std::size_t EncodeUtf8(char32_t codePoint, char* out) noexcept {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

std::size_t EncodeUtf16(char32_t codePoint, char16_t* out) noexcept {
    if (codePoint < 0x10000) {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // 0x1F600 gives an offset of 0xF600, which splits into the units D83D and DE00.
    const char32_t offset = codePoint - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return 2;
}

void AppendUtf8(char32_t codePoint, std::string* out) {
    char units[kMaxUtf8Units];
    out->append(units, EncodeUtf8(codePoint, units));
}

bool Utf8ToUtf16(std::string_view text, std::u16string* out) {
    out->clear();
    // One unit is written per one to three bytes, and two units per four bytes, so the output
    // never exceeds this reserve.
    out->reserve(text.size());  // never more code units than bytes
    while (!text.empty()) {
        const DecodedCodePoint decoded = DecodeUtf8(text);
        // On a bad sequence the output is cleared, so a caller never sees a partial conversion.
        if (decoded.length == 0) {
            out->clear();
            return false;
        }
        AppendUtf16(decoded.codePoint, out);
        text.remove_prefix(decoded.length);
    }
    return true;
}

bool Utf16ToUtf8(std::u16string_view text, std::string* out) {
    out->clear();
    // UTF-8 is never shorter than the UTF-16 it comes from, so this reserve is only a lower bound
    // and the string grows as needed.
    out->reserve(text.size());
    while (!text.empty()) {
        const DecodedCodePoint decoded = DecodeUtf16(text);
        if (decoded.length == 0) {
            out->clear();
            return false;
        }
        AppendUtf8(decoded.codePoint, out);
        text.remove_prefix(decoded.length);
    }
    return true;
}

}  // namespace hvl::text
