/*
 * hvl_query - asks the library for one item and prints the answer in hex.
 *
 *   hvl_query PARTITION ITEM [INDEX=VALUE]...
 *
 * PARTITION is root, drv, lm, mnt, pa or sm; ITEM is decimal or 0x-hex;
 * each INDEX=VALUE sets one setting (unset settings are 0).
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "hvl_query_partitions.h"
#include "hvlapi.h"

enum { kMaxSettings = 128 };

static int ParseNumber(const char* text, long* value) {
    char* end = NULL;
    errno = 0;
    *value = strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s PARTITION ITEM [INDEX=VALUE]...\n", argv[0]);
        return 2;
    }
    HvlQueryAccess access = NULL;
    for (size_t i = 0; i < kHvlQueryPartitionCount; ++i) {
        if (strcasecmp(argv[1], kHvlQueryPartitions[i].name) == 0) access = kHvlQueryPartitions[i].access;
    }
    long item = 0;
    if (access == NULL || !ParseNumber(argv[2], &item) || item < 0 || item > 0xFFFF) {
        fprintf(stderr, "unknown partition or item id: %s %s\n", argv[1], argv[2]);
        return 2;
    }

    int32_t settings[kMaxSettings] = {0};
    uint32_t settingCount = 0;
    for (int i = 3; i < argc; ++i) {
        char* equals = strchr(argv[i], '=');
        long index = 0;
        long value = 0;
        if (equals == NULL) {
            fprintf(stderr, "malformed setting (want INDEX=VALUE): %s\n", argv[i]);
            return 2;
        }
        *equals = '\0';
        if (!ParseNumber(argv[i], &index) || !ParseNumber(equals + 1, &value) || index < 0 ||
            index >= kMaxSettings) {
            fprintf(stderr, "malformed setting: %s=%s\n", argv[i], equals + 1);
            return 2;
        }
        settings[index] = (int32_t)value;
        if ((uint32_t)index + 1 > settingCount) settingCount = (uint32_t)index + 1;
    }

    RequestRecord request = {0};
    request.settingCount = settingCount;
    request.settings = settingCount ? settings : NULL;

    /* First call: no buffer, learn the size. */
    uint32_t size = 0;
    int32_t result = access((uint32_t)item, &request, 0, NULL, &size);
    if (result != RESULT_MORE_DATA) {
        printf("result %d (no value)\n", (int)result);
        return 1;
    }
    /* Second call: a buffer of that size. */
    unsigned char* buffer = malloc(size ? size : 1);
    if (buffer == NULL) return 1;
    result = access((uint32_t)item, &request, size, buffer, &size);
    printf("result %d, %u bytes:", (int)result, (unsigned)size);
    for (uint32_t i = 0; result == RESULT_OK && i < size; ++i) printf(" %02x", buffer[i]);
    printf("\n");
    free(buffer);
    return result == RESULT_OK ? 0 : 1;
}
