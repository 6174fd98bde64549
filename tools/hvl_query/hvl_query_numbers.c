/* hvl_query_numbers.c - hvl_query's strict number parsing. */
#include "hvl_query_numbers.h"

/* The value of digit c in base 10 or 16, or -1 when c is no such digit.
 * Written out rather than taken from ctype, which depends on the locale. */
static int DigitValue(char c, uint32_t base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* Reads the unsigned number at text, decimal or 0x-hex, up to limit (at
 * most 0xFFFFFFFF, so the running value cannot overflow 64 bits before it
 * is refused). *hex tells which form it was. */
static int ParseMagnitude(const char* text, uint64_t limit, uint64_t* magnitude, int* hex) {
    uint32_t base = 10;
    uint64_t value = 0;
    if (text == 0) return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') return 0;
    for (; *text != '\0'; ++text) {
        const int digit = DigitValue(*text, base);
        if (digit < 0) return 0;
        value = value * base + (uint64_t)digit;
        if (value > limit) return 0;
    }
    *magnitude = value;
    *hex = base == 16;
    return 1;
}

int HvlQueryParseUnsigned(const char* text, uint32_t max, uint32_t* value) {
    uint64_t magnitude = 0;
    int hex = 0;
    if (!ParseMagnitude(text, max, &magnitude, &hex)) return 0;
    *value = (uint32_t)magnitude;
    return 1;
}

/* -magnitude for a magnitude from 0 to 0x80000000, without an overflow. */
static int32_t Negated(uint64_t magnitude) {
    return magnitude == UINT64_C(0x80000000) ? INT32_MIN : -(int32_t)magnitude;
}

int HvlQueryParseSetting(const char* text, int32_t* value) {
    uint64_t magnitude = 0;
    int hex = 0;
    int negative = 0;
    if (text != 0 && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        ++text;
    }
    if (!ParseMagnitude(text, UINT64_C(0xFFFFFFFF), &magnitude, &hex)) return 0;
    if (negative) {
        if (magnitude > UINT64_C(0x80000000)) return 0;
        *value = Negated(magnitude);
        return 1;
    }
    if (magnitude <= UINT64_C(0x7FFFFFFF)) {
        *value = (int32_t)magnitude;
        return 1;
    }
    if (!hex) return 0;
    /* Hex above 0x7FFFFFFF names a bit pattern: its two's-complement value. */
    *value = Negated(UINT64_C(0x100000000) - magnitude);
    return 1;
}
