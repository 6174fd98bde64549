/*
 * consumer.c - a program outside the source tree that uses the installed
 * library: it asks for the driver version text (Root item 0x0002) with the
 * two-call protocol and prints it with the version of the header it was
 * built with. Exit 0 when the answer is "1.50".
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hvlapi.h"
#include "hvlapi_version.h"

/* The version header ships beside hvlapi.h: a caller can refuse at compile
 * time a major version it was not written for. */
_Static_assert(HVL_VRX708KT_VERSION_MAJOR == 1, "written for major version 1");

int main(void) {
    RequestRecord request;
    memset(&request, 0, sizeof request);

    uint32_t size = 0;
    int32_t result = HVL_AccessRootDataBase(0x0002, &request, 0, NULL, &size);
    if (result != RESULT_MORE_DATA) {
        fprintf(stderr, "size query: result %d\n", (int)result);
        return 1;
    }
    unsigned char* buffer = malloc(size);
    if (buffer == NULL) return 1;
    result = HVL_AccessRootDataBase(0x0002, &request, size, buffer, &size);
    if (result != RESULT_OK) {
        fprintf(stderr, "value query: result %d\n", (int)result);
        free(buffer);
        return 1;
    }
    /* UTF-16 code units of 8-bit characters: every second byte is the text. */
    char text[64] = {0};
    for (uint32_t i = 0; i + 1 < size && i / 2 + 1 < sizeof text; i += 2) text[i / 2] = (char)buffer[i];
    free(buffer);
    printf("driver version: %s (library header %s)\n", text, HVL_VRX708KT_VERSION_STRING);
    return strcmp(text, "1.50") == 0 ? 0 : 1;
}
