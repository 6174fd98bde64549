/*
 * hvlapi.h - public interface of the VRX-708KT model database library.
 *
 * Six functions answer "what is the value of item X for this printer under
 * these settings?", one per partition of the 16-bit item-id space. All six
 * follow the same two-call size protocol: call with a null buffer to learn
 * the size (RESULT_MORE_DATA), then call again with a buffer of that size
 * (RESULT_OK).
 *
 * Usable from C11 and C++.
 */
#ifndef HVL_VRX708KT_HVLAPI_H
#define HVL_VRX708KT_HVLAPI_H

#include <stdint.h>

#if defined(_WIN32)
#include <stddef.h> /* wchar_t in C, with no C library needed */
typedef wchar_t HVL_WCHAR; /* 16-bit UTF-16 code unit on Windows */
/* The calling convention is part of the contract: on x86 the six functions
 * are __stdcall (the callee pops its 20 bytes of arguments), and a caller's
 * pointer to one must say so; x64 and ARM64 have one convention and ignore
 * it. The DLL's exports come from its .def file alone, so nothing here is
 * marked dllexport. */
#define HVL_CALL __stdcall
#define HVL_API
#else
#if defined(__cplusplus)
typedef char16_t HVL_WCHAR;
#else
#include <uchar.h>
typedef char16_t HVL_WCHAR;
#endif
#define HVL_CALL
#if defined(HVL_BUILDING_LIBRARY)
#define HVL_API __attribute__((visibility("default")))
#else
#define HVL_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes (signed 32-bit). */
enum {
    RESULT_OK = 0,           /* value delivered */
    RESULT_NO_VALUE = 1,     /* no value for these arguments, or id outside the partition */
    RESULT_MORE_DATA = 2,    /* buffer missing or too small; size reported */
    RESULT_NO_ITEM = 3,      /* id not in the item index */
    RESULT_ERROR = -1,       /* corrupt image, exhausted heap, caller error */
    RESULT_NO_STRING = -2,   /* a string argument the item needs is missing */
    RESULT_BAD_SETTINGS = -3,/* settings missing or too few */
    RESULT_NO_TARGET = -4    /* no request record, or no printer handle where one is needed */
};

/*
 * The caller's question. The library never writes it, its arrays or the
 * strings, and never closes a handle the caller passed in.
 */
typedef struct RequestRecord {
    void* printerHandle;          /* open printer handle, or null for none */
    uint32_t callerWord;          /* carried into records the library derives; never interpreted */
    uint32_t stringCount;         /* entries in strings */
    const char* const* strings;   /* NUL-terminated 8-bit strings; a null entry reads as "" */
    uint32_t settingCount;        /* entries in settings */
    const int32_t* settings;      /* signed 32-bit settings, addressed by setting index */
    const HVL_WCHAR* printerName; /* opened for the call when printerHandle is null; may be null */
} RequestRecord;

/*
 * One choice of a Drv choice list (20 bytes). Words that the item's list
 * does not fill are cleared to 0, so a caller never sees stale bytes.
 */
typedef struct ChoiceEntry {
    int32_t value;       /* the setting value this choice stands for */
    int32_t label;       /* display label number */
    int32_t detail;      /* dependent value */
    int32_t flag;        /* second dependent value, or availability (0 available) */
    int32_t defaultMark; /* nonzero on the default choice */
} ChoiceEntry;

/*
 * Entry points. itemId: only the low 16 bits count. request: required.
 * buffer may be null to ask for the size. sizeNeeded must be valid on every
 * call that reaches an item (a null one is answered with RESULT_ERROR).
 *
 * Partitions: Root 0x0001-0x0FFF, Drv 0x1001-0x1FFF, LM 0x2001-0x2FFF,
 * Mnt 0x3001-0x3FFF, PA 0x4001-0x4FFF, SM 0x6001-0x6FFF.
 */
HVL_API int32_t HVL_CALL HVL_AccessRootDataBase(uint32_t itemId, const RequestRecord* request,
                                                uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);
HVL_API int32_t HVL_CALL HVL_AccessDrvDataBase(uint32_t itemId, const RequestRecord* request,
                                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);
HVL_API int32_t HVL_CALL HVL_AccessLMDataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);
HVL_API int32_t HVL_CALL HVL_AccessMntDataBase(uint32_t itemId, const RequestRecord* request,
                                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);
HVL_API int32_t HVL_CALL HVL_AccessPADataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);
HVL_API int32_t HVL_CALL HVL_AccessSMDataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

/*
 * A pointer to any of the six, with their calling convention: the type to
 * hold what GetProcAddress returns for one, or a table of them. On x86 a
 * pointer declared without HVL_CALL calls them as if the caller popped the
 * arguments, and leaves the caller's stack 20 bytes off after every call.
 */
typedef int32_t(HVL_CALL* HvlAccessFunction)(uint32_t itemId, const RequestRecord* request, uint32_t bufferSize,
                                             void* buffer, uint32_t* sizeNeeded);

#ifdef __cplusplus
}
#endif

#endif /* HVL_VRX708KT_HVLAPI_H */
