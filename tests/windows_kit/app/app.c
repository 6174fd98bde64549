/*
 * app.c - a caller of the library as a driver component is: it asks four
 * questions (a size, a text, a choice list, two numbers), checks the
 * answers it knows and prints every answer's bytes in hex, so that builds
 * for different systems and toolchains can be compared line by line.
 * Exit 0 when every answer is as expected.
 *
 * Every answer is asked for with the two-call protocol, as the library's
 * contract has it: the size first, then the value.
 *
 * It needs no C library: built for Microsoft's ABI it is linked with no C
 * runtime at all (there is none of Microsoft's on the machine that tests
 * it), and writes through the kernel alone.
 */
#include <stdint.h>

#include "hvlapi.h"

#if defined(_WIN32)
/* The three kernel functions the program needs, declared here so that no
 * system header is needed either. */
__declspec(dllimport) void* __stdcall GetStdHandle(uint32_t which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* bytes, uint32_t count, uint32_t* written,
                                              void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(uint32_t code);

static void Write(const char* text, uint32_t length) {
    uint32_t written = 0;
    (void)WriteFile(GetStdHandle((uint32_t)-11) /* standard output */, text, length, &written, 0);
}
#else
#include <unistd.h>

static void Write(const char* text, uint32_t length) { (void)!write(1, text, length); }
#endif

static uint32_t Length(const char* text) {
    uint32_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

static void Print(const char* text) { Write(text, Length(text)); }

static void PrintHex(uint32_t value, int digits) {
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    }
    Write(text, (uint32_t)digits);
}

/* "<what>: result <r>, <n> bytes: <hex bytes>" */
static void PrintAnswer(const char* what, int32_t result, const unsigned char* bytes, uint32_t size) {
    Print(what);
    Print(": result ");
    if (result < 0) Print("-");
    PrintHex((uint32_t)(result < 0 ? -result : result), 1);
    Print(", size ");
    PrintHex(size, 4);
    Print(":");
    for (uint32_t i = 0; bytes != 0 && i < size; ++i) {
        Print(" ");
        PrintHex(bytes[i], 2);
    }
    Print("\n");
}

static uint32_t Word(const unsigned char* at) {
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

enum { kSettingSlots = 95, kPaperSetting = 28, kPaperA4 = 9 };

/* Zero-initialised statics: a large local initialiser would call memset. */
static int32_t gSettings[kSettingSlots];
static unsigned char gAnswer[512];


/* The two-call protocol: the size, then the value into gAnswer. Prints both
 * answers; returns the second call's result (or the first's when it gives
 * no size), with the value's size in *size. */
static int32_t Ask(const char* what, HvlAccessFunction entry, uint32_t item, const RequestRecord* request,
                   uint32_t* size) {
    *size = 0;
    int32_t result = entry(item, request, 0, 0, size);
    Print(what);
    PrintAnswer(" size", result, 0, *size);
    if (result != RESULT_MORE_DATA) return result;
    if (*size > sizeof gAnswer) return RESULT_ERROR;
    result = entry(item, request, *size, gAnswer, size);
    Print(what);
    PrintAnswer("", result, gAnswer, *size);
    return result;
}

static int AppMain(void) {
    int failures = 0;
    RequestRecord request = {0};
    uint32_t size = 0;

    /* The driver version text: "1.50" in UTF-16, 10 bytes with its NUL. */
    int32_t result = Ask("root 0x0002", HVL_AccessRootDataBase, 0x0002, &request, &size);
    static const unsigned char kVersion[] = {'1', 0, '.', 0, '5', 0, '0', 0, 0, 0};
    failures += result != RESULT_OK || size != sizeof kVersion;
    for (uint32_t i = 0; i < sizeof kVersion; ++i) failures += gAnswer[i] != kVersion[i];

    /* A choice list over all 95 settings: 19 entries of 20 bytes. */
    request.settingCount = kSettingSlots;
    request.settings = gSettings;
    result = Ask("drv 0x1011", HVL_AccessDrvDataBase, 0x1011, &request, &size);
    failures += result != RESULT_OK || size != 19 * 20;

    /* The A4 paper's width and height in hundredths of a millimetre. */
    gSettings[kPaperSetting] = kPaperA4;
    result = Ask("drv 0x1003 s28=9", HVL_AccessDrvDataBase, 0x1003, &request, &size);
    failures += result != RESULT_OK || size != 8 || Word(gAnswer) != 21000 || Word(gAnswer + 4) != 29700;

    Print(failures == 0 ? "all answers as expected\n" : "some answers differ from those expected\n");
    return failures == 0 ? 0 : 1;
}

#if defined(_WIN32) && defined(_MSC_VER)
/* Without a C runtime the program starts here (lld-link /entry:AppStart). */
void AppStart(void) { ExitProcess((uint32_t)AppMain()); }
#else
int main(void) { return AppMain(); }
#endif
