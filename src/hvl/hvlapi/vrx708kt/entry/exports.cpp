// exports.cpp - the six exported entry points over the built-in image.
#include "entry/access.h"
#include "hvlapi.h"
#include "image/builtin_image.h"

using hvl::Partition;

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
