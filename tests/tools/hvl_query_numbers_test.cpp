// hvl_query's number parsing: decimal or 0x-hex only, a leading zero is
// decimal, and anything malformed or out of range is refused, never wrapped
// (0232 once read as octal 154, 4294967450 as 154 after a silent wrap).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "hvl_query_numbers.h"

namespace {

// One parse case: the text, the inclusive upper bound it may reach, and the value expected, or
// nothing when the parser must refuse it.
struct UnsignedCase {
    const char* text;
    uint32_t max;
    std::optional<uint32_t> expected;  // nothing: refused
};

// Each bound is inclusive: 65535 passes under 0xFFFF while 65536 and 0x10000 fail. 4294967450 is
// refused under both bounds rather than reduced modulo 2^32 to 154.
TEST(HvlQueryNumbers, UnsignedIsDecimalOrHexWithinItsRange) {
    const UnsignedCase cases[] = {
        {"0", 0xFFFF, 0},
        {"0232", 0xFFFF, 232},  // a leading zero is decimal, not octal
        {"00", 0xFFFF, 0},
        {"65535", 0xFFFF, 65535},
        {"0xFFFF", 0xFFFF, 0xFFFF},
        {"0Xff", 0xFFFF, 0xFF},
        {"0x0000101e", 0xFFFF, 0x101E},
        {"127", 127, 127},
        {"4294967295", 0xFFFFFFFF, 0xFFFFFFFF},
        {"0xFFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF},
        {"65536", 0xFFFF, std::nullopt},
        {"0x10000", 0xFFFF, std::nullopt},
        {"128", 127, std::nullopt},
        {"4294967450", 0xFFFF, std::nullopt},  // once wrapped to 154
        {"4294967450", 0xFFFFFFFF, std::nullopt},
        {"0x100000000", 0xFFFFFFFF, std::nullopt},
        {"99999999999999999999999", 0xFFFFFFFF, std::nullopt},  // would overflow 64 bits
        {"", 0xFFFF, std::nullopt},
        {"0x", 0xFFFF, std::nullopt},
        {"-1", 0xFFFF, std::nullopt},
        {"-0", 0xFFFF, std::nullopt},
        {"+1", 0xFFFF, std::nullopt},
        {" 1", 0xFFFF, std::nullopt},
        {"1 ", 0xFFFF, std::nullopt},
        {"12a", 0xFFFF, std::nullopt},
        {"0x1g", 0xFFFF, std::nullopt},
        {"1e3", 0xFFFF, std::nullopt},
        {"0b101", 0xFFFF, std::nullopt},
        {"0xx1", 0xFFFF, std::nullopt},
        {"x12", 0xFFFF, std::nullopt},
    };
    for (const UnsignedCase& c : cases) {
        // Seeded with 77, a value no accepted case expects, so a parser that writes its output
        // before refusing fails the second check.
        uint32_t value = 77;
        const int ok = HvlQueryParseUnsigned(c.text, c.max, &value);
        // Only zero versus nonzero in the return counts. The message names the text and bound of
        // the failing case.
        EXPECT_EQ(ok != 0, c.expected.has_value()) << "'" << c.text << "' max " << c.max;
        EXPECT_EQ(value, c.expected.value_or(77)) << "'" << c.text << "': a refusal leaves the value alone";
    }
}

// A setting case: the text and the int32 expected, or nothing for a refusal.
struct SettingCase {
    const char* text;
    std::optional<int32_t> expected;
};

// Decimal must fit int32 by value, but hex up to 0xFFFFFFFF is read as a bit pattern: 0x80000000
// gives INT32_MIN and 0xFFFFFFFF gives -1, while decimal 2147483648 is refused. A sign goes before
// the 0x, so -0x1 gives -1 and -0x80000001 falls out of range.
TEST(HvlQueryNumbers, SettingIsASigned32BitDecimalOrAHexPattern) {
    const SettingCase cases[] = {
        {"0", 0},
        {"0232", 232},
        {"-0232", -232},
        {"+7", 7},
        {"-0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"0x7FFFFFFF", INT32_MAX},
        {"0x80000000", INT32_MIN},
        {"0xFFFFFFFF", -1},
        {"0xD0026801", -805148671},
        {"-0x80000000", INT32_MIN},
        {"-0x1", -1},
        {"2147483648", std::nullopt},  // decimal is a value, not a pattern
        {"-2147483649", std::nullopt},
        {"4294967450", std::nullopt},  // once wrapped to 154
        {"-0x80000001", std::nullopt},
        {"0x100000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"0x", std::nullopt},
        {"-0x", std::nullopt},
        {"1.5", std::nullopt},
        {"7 ", std::nullopt},
        {"\t7", std::nullopt},
    };
    for (const SettingCase& c : cases) {
        // The same 77 sentinel as above: a refused text must leave it in place.
        int32_t value = 77;
        const int ok = HvlQueryParseSetting(c.text, &value);
        EXPECT_EQ(ok != 0, c.expected.has_value()) << "'" << c.text << "'";
        EXPECT_EQ(value, c.expected.value_or(77)) << "'" << c.text << "'";
    }
}

}  // namespace
