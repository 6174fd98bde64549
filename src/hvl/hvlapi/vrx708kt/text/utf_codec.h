// utf_codec.h - the one conversion between UTF-8 and UTF-16.
//
// Strict both ways: only well-formed text converts. UTF-8 must write each
// code point in its shortest form, name no surrogate and nothing above
// U+10FFFF, and end no sequence early; UTF-16 must pair every surrogate.
// Ill-formed input fails as a whole instead of being repaired, so that a
// check made on one form holds for the other (an overlong "/" must not pass
// a search for '/' and come out as '/').
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hvl::text {

// The code point a text starts with and the code units it takes. Length 0
// means the text is empty or does not start with a well-formed sequence.
struct DecodedCodePoint {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// Decodes the code point at the start of UTF-8 text.
[[nodiscard]] DecodedCodePoint DecodeUtf8(std::string_view text) noexcept;

// Decodes the code point at the start of UTF-16 text.
[[nodiscard]] DecodedCodePoint DecodeUtf16(std::u16string_view text) noexcept;

// Appends the UTF-8 form of a code point that DecodeUtf8 or DecodeUtf16 gave
// (or U+FFFD, the replacement character).
void AppendUtf8(char32_t codePoint, std::string* out);

// The same forms written into a caller's buffer, for callers that take no
// heap of the standard library: out has room for the longest form, and the
// code units written are returned.
constexpr std::size_t kMaxUtf8Units = 4;
constexpr std::size_t kMaxUtf16Units = 2;
[[nodiscard]] std::size_t EncodeUtf8(char32_t codePoint, char* out) noexcept;
[[nodiscard]] std::size_t EncodeUtf16(char32_t codePoint, char16_t* out) noexcept;

// Whole texts. False when the input is ill-formed, and *out is then empty;
// they throw nothing of their own, only std::bad_alloc when memory runs out.
[[nodiscard]] bool Utf8ToUtf16(std::string_view text, std::u16string* out);
[[nodiscard]] bool Utf16ToUtf8(std::u16string_view text, std::string* out);

}  // namespace hvl::text
