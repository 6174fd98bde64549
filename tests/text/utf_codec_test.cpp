// The UTF-8/UTF-16 codec: every well-formed form converts both ways, and
// every ill-formed one is refused as a whole.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "text/utf_codec.h"

namespace hvl::text {
namespace {

// Code units by number, for the surrogates a literal cannot spell.
std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

// A row with both forms is well-formed text in each; a row with one form is
// ill-formed in that form.
struct CodecCase {
    const char* what;
    std::optional<std::string> utf8;
    std::optional<std::u16string> utf16;
};

const CodecCase kCases[] = {
    {"empty", "", u""},
    {"ASCII", "A/z", u"A/z"},
    {"U+0000", std::string(1, '\0'), Units({0})},
    {"U+007F, the last one-byte form", "\x7F", u"\u007F"},
    {"U+0080, the first two-byte form", "\xC2\x80", u"\u0080"},
    {"U+07FF, the last two-byte form", "\xDF\xBF", u"\u07FF"},
    {"U+0800, the first three-byte form", "\xE0\xA0\x80", u"\u0800"},
    {"U+D7FF, below the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
    {"U+E000, above the surrogates", "\xEE\x80\x80", u"\uE000"},
    {"U+FFFF, the last three-byte form", "\xEF\xBF\xBF", u"\uFFFF"},
    {"U+10000, the first four-byte form", "\xF0\x90\x80\x80", Units({0xD800, 0xDC00})},
    {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},
    {"every length in one text", "B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x96\xA8", u"B\u00FCro \u20AC \U0001F5A8"},

    {"overlong '/' in two bytes", "\xC0\xAF", std::nullopt},
    {"overlong U+007F in two bytes", "\xC1\xBF", std::nullopt},
    {"overlong '/' in three bytes", "\xE0\x80\xAF", std::nullopt},
    {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", std::nullopt},
    {"overlong '/' in four bytes", "\xF0\x80\x80\xAF", std::nullopt},
    {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", std::nullopt},
    {"surrogate U+D800", "\xED\xA0\x80", std::nullopt},
    {"surrogate U+DFFF", "\xED\xBF\xBF", std::nullopt},
    {"surrogate pair encoded byte by byte", "\xED\xA0\x80\xED\xB0\x80", std::nullopt},
    {"U+110000, above the last code point", "\xF4\x90\x80\x80", std::nullopt},
    {"lead F5, above the last code point", "\xF5\x80\x80\x80", std::nullopt},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", std::nullopt},
    {"byte FF", "\xFF", std::nullopt},
    {"two-byte form cut off at the end", "ab\xC3", std::nullopt},
    {"three-byte form cut off at the end", "\xE2\x82", std::nullopt},
    {"four-byte form cut off at the end", "\xF0\x9F\x96", std::nullopt},
    {"lead byte followed by ASCII", "\xC3" "A", std::nullopt},
    {"stray continuation byte", "\x80", std::nullopt},
    {"stray continuation byte after text", "ok\xBF", std::nullopt},

    {"unpaired high surrogate at the end", std::nullopt, Units({u'o', u'k', 0xD800})},
    {"unpaired high surrogate before ASCII", std::nullopt, Units({0xDBFF, u'A'})},
    {"unpaired low surrogate", std::nullopt, Units({u'a', 0xDC00, u'b'})},
    {"pair in reverse order", std::nullopt, Units({0xDC00, 0xD800})},
    {"two low surrogates", std::nullopt, Units({0xDC00, 0xDC00})},
    {"high surrogate before U+E000", std::nullopt, Units({0xDBFF, 0xE000})},
    {"high surrogate before a pair", std::nullopt, Units({0xD800, 0xD800, 0xDC00})},
};

TEST(UtfCodec, ConvertsWellFormedTextBothWaysAndRefusesIllFormedTextWhole) {
    for (const CodecCase& row : kCases) {
        SCOPED_TRACE(row.what);
        // Outputs start out holding text, which a failure must not leave behind.
        std::u16string utf16 = u"stale";
        std::string utf8 = "stale";
        if (row.utf8 && row.utf16) {
            EXPECT_TRUE(Utf8ToUtf16(*row.utf8, &utf16));
            EXPECT_EQ(utf16, *row.utf16);
            EXPECT_TRUE(Utf16ToUtf8(*row.utf16, &utf8));
            EXPECT_EQ(utf8, *row.utf8);
        } else if (row.utf8) {
            EXPECT_FALSE(Utf8ToUtf16(*row.utf8, &utf16));
            EXPECT_TRUE(utf16.empty());
        } else {
            EXPECT_FALSE(Utf16ToUtf8(*row.utf16, &utf8));
            EXPECT_TRUE(utf8.empty());
        }
    }
}

// The store's parsers step through text by the decoded length and stop at
// 0: an empty text must give 0, never a code point read past its end.
TEST(UtfCodec, DecodingNothingTakesNothing) {
    EXPECT_EQ(DecodeUtf8(std::string_view("A", 0)).length, 0u);
    EXPECT_EQ(DecodeUtf16(std::u16string_view(u"A", 0)).length, 0u);
}

}  // namespace
}  // namespace hvl::text
