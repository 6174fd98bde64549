// Answer pins: the pin file read back as written, its malformed lines
// refused with their line number, and every kind of difference between a
// pinned and a current sweep named with the item and its answer counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_pins.h"

namespace {

using hvldb::AnswerPin;

const std::vector<AnswerPin> kPins = {
    {"root", 0x0002, 1, 0x0123456789ABCDEFULL},
    {"drv", 0x1012, 14, 0xFEDCBA9876543210ULL},
    {"sm", 0x6003, 5, 0},
};

// The text is formatted once, then parsed twice, as written and with CRLF line ends; both forms
// must give back exactly kPins, in the same order. The drv line shows the item as four hex digits
// after 0x and the digest as sixteen lowercase hex digits with no prefix.
TEST(AnswerPins, ReadBackAsWrittenWithEitherLineEnd) {
    const std::string text = hvldb::FormatPins(kPins);
    EXPECT_NE(text.find("drv 0x1012 14 fedcba9876543210\n"), std::string::npos) << text;
    std::string crlf;
    // Each '\n' becomes "\r\n" and every other byte is copied unchanged, so "...3210\n" turns into
    // "...3210\r\n".
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& form : {text, crlf}) {
        std::string error;
        const auto pins = hvldb::ParsePins(form, &error);
        ASSERT_TRUE(pins.has_value()) << error;
        EXPECT_EQ(*pins, kPins);
    }
}

TEST(AnswerPins, RefuseMalformedLinesNamingThem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each case pairs one malformed file with a piece of text the error must contain, so a message
    // may say more than the piece shown.
    const Case cases[] = {
        {"root 0x0002 1\n", "line 1: expected 'partition item count digest'"},
        {"# c\n\nroot 0x0002 1 0123456789abcdef extra\n", "line 3: expected"},
        {"root  0x0002 1 0123456789abcdef\n", "line 1: expected"},
        {"ROOT 0x0002 1 0123456789abcdef\n", "unknown partition 'ROOT'"},
        {"nope 0x0002 1 0123456789abcdef\n", "unknown partition 'nope'"},
        // The file's own text is quoted escaped: it may hold any byte.
        {"ro\x1Bot 0x0002 1 0123456789abcdef\n", "unknown partition 'ro\\x1Bot'"},
        {"root 2 1 0123456789abcdef\n", "malformed item '2'"},
        {"root 0x00002 1 0123456789abcdef\n", "malformed item '0x00002'"},
        {"drv 0x0002 1 0123456789abcdef\n", "item 0x0002 is not in partition drv"},
        {"root 0x0002 -1 0123456789abcdef\n", "malformed answer count '-1'"},
        {"root 0x0002 1x 0123456789abcdef\n", "malformed answer count '1x'"},
        {"root 0x0002 1\x7F 0123456789abcdef\n", "malformed answer count '1\\x7F'"},
        {"root 0x0002 1 123456789abcdef\n", "malformed digest '123456789abcdef'"},
        {"root 0x0002 1 0123456789abcdeg\n", "malformed digest"},
        {"root 0x0002 1 0123456789abcdef\nroot 0x0002 2 0123456789abcdef\n",
         "line 2: item 0x0002 is already pinned on line 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refused file must give no pins and must also fill in error; the case's text is printed
        // on failure to show which case broke.
        EXPECT_FALSE(hvldb::ParsePins(c.text, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
    }
}

// ComparePins(kPins, kPins) gives no lines. It then gives one line per item that differs, naming
// the item's partition and its answer counts before and after.
TEST(AnswerPins, CompareNamesEachItemThatDiffersWithItsCounts) {
    EXPECT_TRUE(hvldb::ComparePins(kPins, kPins).empty());
    std::vector<AnswerPin> now = kPins;
    // Flipping the digest's lowest bit keeps the count at 1, yet the item is still reported as
    // "answers changed".
    now[0].digest ^= 1;  // same count, other answers
    now[1].count = 15;
    now.erase(now.begin() + 2);
    now.push_back({"pa", 0x4001, 3, 42});
    // The lines follow item id, not vector order: 0x4001, appended last, comes before 0x6003, the
    // one erased. An item missing on one side counts 0 answers there.
    const std::vector<std::string> expected = {
        "item 0x0002 (root): answers changed, 1 answer before, 1 after",
        "item 0x1012 (drv): answers changed, 14 answers before, 15 after",
        "item 0x4001 (pa): a new public item, 0 answers before, 3 after",
        "item 0x6003 (sm): no longer a public item, 5 answers before, 0 after",
    };
    EXPECT_EQ(hvldb::ComparePins(kPins, now), expected);
}

}  // namespace
