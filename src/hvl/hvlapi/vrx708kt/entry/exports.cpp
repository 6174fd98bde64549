// exports.cpp - the six exported entry points over the built-in image.
#include <cstddef>

#include "entry/access.h"
#include "hvlapi.h"
#include "image/builtin_image.h"

using hvl::Partition;

// The record as every caller lays it out, checked on every architecture the
// library is built for: seven fields in their order, 28 bytes with the 32-bit
// pointers and handles of x86, 48 with 64-bit ones (the three 32-bit words
// then pad the fourth and sixth fields to their 8-byte alignment).
constexpr bool kNarrow = sizeof(void*) == 4;
static_assert(sizeof(RequestRecord) == (kNarrow ? 28u : 48u), "RequestRecord is seven fields");
static_assert(offsetof(RequestRecord, printerHandle) == 0u && offsetof(RequestRecord, callerWord) == (kNarrow ? 4u : 8u) &&
                  offsetof(RequestRecord, stringCount) == (kNarrow ? 8u : 12u) &&
                  offsetof(RequestRecord, strings) == (kNarrow ? 12u : 16u) &&
                  offsetof(RequestRecord, settingCount) == (kNarrow ? 16u : 24u) &&
                  offsetof(RequestRecord, settings) == (kNarrow ? 20u : 32u) &&
                  offsetof(RequestRecord, printerName) == (kNarrow ? 24u : 40u),
              "RequestRecord's fields lie where callers put them");

namespace {

// The one call every entry point makes, with the partition last: each entry
// point passes its own five arguments on in place and jumps here, rather
// than carrying a copy of this call of its own.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
int32_t AccessBuiltin(uint32_t itemId, const RequestRecord* request, uint32_t bufferSize, void* buffer,
                      uint32_t* sizeNeeded, Partition partition) {
    return hvl::AccessDataBase(hvl::BuiltinImage(), partition, itemId, request, bufferSize, buffer, sizeNeeded);
}

}  // namespace

extern "C" {

HVL_API int32_t HVL_CALL HVL_AccessRootDataBase(uint32_t itemId, const RequestRecord* request,
                                                uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessBuiltin(itemId, request, bufferSize, buffer, sizeNeeded, Partition::Root);
}

HVL_API int32_t HVL_CALL HVL_AccessDrvDataBase(uint32_t itemId, const RequestRecord* request,
                                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessBuiltin(itemId, request, bufferSize, buffer, sizeNeeded, Partition::Drv);
}

HVL_API int32_t HVL_CALL HVL_AccessLMDataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessBuiltin(itemId, request, bufferSize, buffer, sizeNeeded, Partition::LM);
}

HVL_API int32_t HVL_CALL HVL_AccessMntDataBase(uint32_t itemId, const RequestRecord* request,
                                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessBuiltin(itemId, request, bufferSize, buffer, sizeNeeded, Partition::Mnt);
}

HVL_API int32_t HVL_CALL HVL_AccessPADataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessBuiltin(itemId, request, bufferSize, buffer, sizeNeeded, Partition::PA);
}

HVL_API int32_t HVL_CALL HVL_AccessSMDataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessBuiltin(itemId, request, bufferSize, buffer, sizeNeeded, Partition::SM);
}

}  // extern "C"
