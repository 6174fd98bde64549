/*
 * hvl_query - asks the library for one item and prints the answer in hex.
 *
 *   hvl_query PARTITION ITEM [INDEX=VALUE]...
 *
 * PARTITION is root, drv, lm, mnt, pa or sm; ITEM is decimal or 0x-hex;
 * each INDEX=VALUE sets one setting (unset settings are 0). Numbers are
 * read strictly (hvl_query_numbers.h): a leading zero is decimal, anything
 * malformed or out of range is refused with a message, never wrapped.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "hvl_query_numbers.h"
#include "hvl_query_partitions.h"
#include "hvlapi.h"

enum { kMaxSettings = 128 };

static void PrintUsage(const char* program) {
    fprintf(stderr,
            "usage: %s PARTITION ITEM [INDEX=VALUE]...\n"
            "  PARTITION  root, drv, lm, mnt, pa or sm (any case)\n"
            "  ITEM       0 to 65535, decimal or 0x-hex\n"
            "  INDEX      setting index 0 to %d, decimal or 0x-hex\n"
            "  VALUE      -2147483648 to 2147483647 in decimal, or 0x-hex up to 0xFFFFFFFF\n"
            "             (the 32-bit pattern: 0xFFFFFFFF is -1)\n"
            "A leading zero is decimal: 0232 is 232. Unset settings are 0.\n",
            program, kMaxSettings - 1);
}

/* Reads the INDEX=VALUE arguments into settings; *count is one above the
 * highest index set. 0 (with a message) when one is malformed. */
static int ParseSettings(int argc, char** argv, int32_t* settings, uint32_t* count) {
    for (int i = 0; i < argc; ++i) {
        char* equals = strchr(argv[i], '=');
        uint32_t index = 0;
        int32_t value = 0;
        if (equals == NULL) {
            fprintf(stderr, "malformed setting (want INDEX=VALUE): %s\n", argv[i]);
            return 0;
        }
        *equals = '\0';
        if (!HvlQueryParseUnsigned(argv[i], kMaxSettings - 1, &index)) {
            fprintf(stderr, "malformed setting index '%s' (expected 0 to %d, decimal or 0x-hex)\n", argv[i],
                    kMaxSettings - 1);
            return 0;
        }
        if (!HvlQueryParseSetting(equals + 1, &value)) {
            fprintf(stderr,
                    "malformed value of setting %s: '%s' (expected -2147483648 to 2147483647, or 0x-hex up to "
                    "0xFFFFFFFF)\n",
                    argv[i], equals + 1);
            return 0;
        }
        settings[index] = value;
        if (index + 1 > *count) *count = index + 1;
    }
    return 1;
}

/* Asks in two calls, as a driver does: the size, then the value in a buffer
 * of that size. Prints the answer; the exit status. */
static int Ask(HvlAccessFunction access, uint32_t item, const RequestRecord* request) {
    uint32_t size = 0;
    int32_t result = access(item, request, 0, NULL, &size);
    if (result != RESULT_MORE_DATA) {
        printf("result %d (no value)\n", (int)result);
        return 1;
    }
    unsigned char* buffer = malloc(size ? size : 1);
    if (buffer == NULL) return 1;
    result = access(item, request, size, buffer, &size);
    printf("result %d, %u bytes:", (int)result, (unsigned)size);
    for (uint32_t i = 0; result == RESULT_OK && i < size; ++i) printf(" %02x", buffer[i]);
    printf("\n");
    free(buffer);
    return result == RESULT_OK ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        PrintUsage(argv[0]);
        return 2;
    }
    HvlAccessFunction access = NULL;
    for (size_t i = 0; i < kHvlQueryPartitionCount; ++i) {
        if (strcasecmp(argv[1], kHvlQueryPartitions[i].name) == 0) access = kHvlQueryPartitions[i].access;
    }
    if (access == NULL) {
        fprintf(stderr, "unknown partition '%s' (expected root, drv, lm, mnt, pa or sm)\n", argv[1]);
        return 2;
    }
    uint32_t item = 0;
    if (!HvlQueryParseUnsigned(argv[2], 0xFFFF, &item)) {
        fprintf(stderr, "malformed item id '%s' (expected 0 to 65535, decimal or 0x-hex)\n", argv[2]);
        return 2;
    }
    int32_t settings[kMaxSettings] = {0};
    uint32_t settingCount = 0;
    if (!ParseSettings(argc - 3, argv + 3, settings, &settingCount)) return 2;

    RequestRecord request = {0};
    request.settingCount = settingCount;
    request.settings = settingCount ? settings : NULL;
    return Ask(access, item, &request);
}
