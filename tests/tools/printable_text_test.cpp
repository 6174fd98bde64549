// Outside text as hvldb shows it on a terminal: every control character and
// every byte that is not UTF-8 escaped per byte, the backslash doubled, and
// printable text, non-ASCII included, left as it is.
#include <gtest/gtest.h>

#include <string>

#include "printable_text.h"

namespace hvldb {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string printable;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class PrintableTextCases : public testing::TestWithParam<EscapeCase> {};

TEST_P(PrintableTextCases, EscapesWhatATerminalWouldObey) {
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().printable);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTextCases,
    testing::Values(
        EscapeCase{"Plain", "Office 2", "Office 2"},
        EscapeCase{"EscapeSequence", "a\x1B[2Jb", "a\\x1B[2Jb"},
        EscapeCase{"NulTabNewlineAndDel", std::string("\0\t\n\x7F", 4), "\\x00\\x09\\x0A\\x7F"},
        // A backslash stays, so that a Windows path reads as it is.
        EscapeCase{"Backslash", "C:\\hvl\\a\x1B", "C:\\hvl\\a\\x1B"},
        EscapeCase{"QuotesStay", "'\"", "'\""},
        // C1 controls (U+0080-U+009F) byte by byte; U+00A0 and on are text.
        EscapeCase{"C1Controls", "\xC2\x80\xC2\x9B\xC2\x9F", "\\xC2\\x80\\xC2\\x9B\\xC2\\x9F"},
        EscapeCase{"PrintableNonAscii", "Caf\xC3\xA9 \xC2\xA0\xF0\x9F\x96\xA8", "Caf\xC3\xA9 \xC2\xA0\xF0\x9F\x96\xA8"},
        // Bytes that are not UTF-8 each on their own, and what follows them
        // read afresh.
        EscapeCase{"StrayBytes", "a\xFF\x80z", "a\\xFF\\x80z"},
        EscapeCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
        EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        EscapeCase{"CutShortThenText", "\xE2\x82" "A\xC3\xA9", "\\xE2\\x82A\xC3\xA9"},
        EscapeCase{"CutShortAtTheEnd", "a\xF0\x9F\x96", "a\\xF0\\x9F\\x96"}),
    [](const testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

// Quoted, a quote is escaped too and a newline keeps its short form; the
// rest is escaped as PrintableText escapes it.
TEST(QuoteText, EscapesQuotesNewlinesAndAllPrintableTextEscapes) {
    EXPECT_EQ(QuoteText("say \"hi\"\n"), "\"say \\\"hi\\\"\\n\"");
    EXPECT_EQ(QuoteText("a\\b\x1B\xC2\x9B\xFF\xC3\xA9"), "\"a\\\\b\\x1B\\xC2\\x9B\\xFF\xC3\xA9\"");
    EXPECT_EQ(QuoteText(""), "\"\"");
}

}  // namespace
}  // namespace hvldb
