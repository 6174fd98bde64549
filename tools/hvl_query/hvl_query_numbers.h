/*
 * hvl_query_numbers.h - how hvl_query reads the numbers on its command line:
 * decimal or 0x-hex, nothing else. A leading zero is still decimal (0232 is
 * 232, never octal); no spaces, no trailing characters, no sign where the
 * number cannot be negative, and a number out of its range is refused, not
 * wrapped. The program and the tools tests share these functions.
 */
#ifndef HVL_QUERY_NUMBERS_H
#define HVL_QUERY_NUMBERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads text as an unsigned decimal or 0x-hex number from 0 to max into
 * *value; 1 on success, 0 (and *value untouched) for anything else. */
int HvlQueryParseUnsigned(const char* text, uint32_t max, uint32_t* value);

/* Reads a setting value into *value: decimal from -2147483648 to 2147483647
 * with an optional sign, or 0x-hex naming any 32-bit pattern (0xFFFFFFFF is
 * -1), also after a minus up to -0x80000000. 1 on success, 0 otherwise. */
int HvlQueryParseSetting(const char* text, int32_t* value);

#ifdef __cplusplus
}
#endif

#endif /* HVL_QUERY_NUMBERS_H */
