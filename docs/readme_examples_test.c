/*
 * readme_examples_test.c - the README's C examples, extracted from it at
 * build time, run against the shared library: each decodes a real answer to
 * the figures the README states. Exit 0 when all of them do.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hvlapi.h"
#include "readme_examples.c"

static int failures = 0;

static void Expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "README example: %s\n", what);
        ++failures;
    }
}

/* The caller's side: all 95 settings, a printer named in UTF-16, integer
 * leaves as 32-bit words. */
static void WhatACallerPasses(void) {
    int32_t settings[kHvlSettingSlots] = {0};
    settings[28] = 9;
    RequestRecord request = FullRequest(settings);
    unsigned char* answer;
    uint32_t size;
    int32_t words[4];
    /* 0x1003's leaves are integers: its answer is 32-bit words. */
    Expect(AskItem(HVL_AccessDrvDataBase, 0x1003, &request, &answer, &size) == RESULT_OK && size == 8,
           "drv 0x1003 answers two words under the full request");
    if (answer != NULL) {
        Expect(AnswerWords(answer, size, words, 4) == 2 && words[0] == 21000 && words[1] == 29700,
               "the words are 21000 and 29700");
        free(answer);
    }
    /* One slot short of the 82 the layout block reads. */
    request.settingCount = 81;
    Expect(AskItem(HVL_AccessDrvDataBase, 0x101E, &request, &answer, &size) == RESULT_BAD_SETTINGS,
           "a request short of a setting the item reads is RESULT_BAD_SETTINGS");
    request.settingCount = kHvlSettingSlots;

    /* A printer the store does not hold: an item that reads no printer data answers as before. */
    NamePrinter(&request, kOfficePrinter);
    Expect(AskItem(HVL_AccessRootDataBase, 0x0002, &request, &answer, &size) == RESULT_OK && size == 10,
           "root 0x0002 answers with a printer named");
    free(answer);
    /* A made-up handle is used instead of the name, and reads no printer data. */
    request.printerHandle = (void*)(uintptr_t)1;
    Expect(AskItem(HVL_AccessRootDataBase, 0x0002, &request, &answer, &size) == RESULT_OK && size == 10,
           "root 0x0002 answers with a made-up handle");
    free(answer);
}

static void Texts(void) {
    RequestRecord request = {0};
    unsigned char* answer;
    uint32_t size;
    char text[64];
    Expect(AskItem(HVL_AccessRootDataBase, 0x0002, &request, &answer, &size) == RESULT_OK && size == 10,
           "root 0x0002 answers 10 bytes");
    if (answer != NULL) {
        TextToUtf8(answer, size, text);
        Expect(strcmp(text, "1.50") == 0, "root 0x0002 reads \"1.50\"");
        free(answer);
    }
    /* Two- and three-byte forms and a surrogate pair: U+00E9, U+20AC, U+1F600. */
    static const unsigned char mixed[] = {0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00};
    TextToUtf8(mixed, (uint32_t)sizeof mixed, text);
    Expect(strcmp(text, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") == 0, "UTF-16 to UTF-8 beyond ASCII");
}

static void Numbers(void) {
    int32_t width = 0;
    int32_t height = 0;
    Expect(PaperSize(9, &width, &height) && width == 21000 && height == 29700, "paper code 9 is 21000 x 29700");
}

static void Choices(void) {
    int32_t settings[53] = {0};
    settings[5] = 1;
    RequestRecord request = {0};
    request.settingCount = 53;
    request.settings = settings;
    unsigned char* answer;
    uint32_t size;
    ChoiceEntry entries[8];
    Expect(AskItem(HVL_AccessDrvDataBase, 0x1012, &request, &answer, &size) == RESULT_OK, "drv 0x1012 answers");
    if (answer == NULL) return;
    const uint32_t count = ChoiceEntries(answer, size, entries, 8);
    free(answer);
    Expect(count == 2, "drv 0x1012 holds two choices");
    Expect(count >= 1 && entries[0].value == 7 && entries[0].label == 15302 && entries[0].defaultMark != 0,
           "the first choice is value 7, label 15302, the default");
    Expect(count >= 2 && entries[1].value == 4 && entries[1].defaultMark == 0, "the second choice is value 4");
}

static void Commands(void) {
    int32_t settings[95] = {0};
    settings[4] = 1;
    settings[5] = 1;
    settings[6] = 2;
    settings[7] = 7;
    settings[8] = 1;
    settings[28] = 9;
    RequestRecord request = {0};
    request.settingCount = 95;
    request.settings = settings;
    unsigned char* answer;
    uint32_t size;
    Expect(AskItem(HVL_AccessDrvDataBase, 0x1019, &request, &answer, &size) == RESULT_OK && size == 57,
           "drv 0x1019 answers 57 bytes");
    if (answer == NULL) return;
    Expect(answer[0] == 0x1B && answer[1] == '(' && answer[2] == 'a', "the bundle starts with ESC ( a");
    PrintCommands(answer, size);
    free(answer);
}

static void Layout(void) {
    int32_t settings[82] = {0};
    settings[4] = 1;
    settings[5] = 1;
    settings[6] = 2;
    settings[8] = 1;
    RequestRecord request = {0};
    request.settingCount = 82;
    request.settings = settings;
    unsigned char* answer;
    uint32_t size;
    Expect(AskItem(HVL_AccessDrvDataBase, 0x101E, &request, &answer, &size) == RESULT_OK && size == 192,
           "drv 0x101E answers 192 bytes");
    if (answer == NULL) return;
    Expect(LayoutWord(answer, kLayoutA, 0) == 72 && LayoutWord(answer, kLayoutA, 9) == 360,
           "record A starts 72 ... and word 9 is 360");
    Expect(LayoutWord(answer, kLayoutC, 4) == 21590 && LayoutWord(answer, kLayoutC, 6) == 27940,
           "record C holds 21590 and 27940");
    Expect(LayoutWord(answer, kLayoutB, 0) == 0 && LayoutWord(answer, kLayoutD, 23) == 0, "records B and D are zero");
    free(answer);
}

int main(void) {
    WhatACallerPasses();
    Texts();
    Numbers();
    Choices();
    Commands();
    Layout();
    return failures == 0 ? 0 : 1;
}
