// exports.cpp - the six exported entry points over the built-in image.
#include "entry/access.h"
#include "hvlapi.h"
#include "image/builtin_image.h"

using hvl::AccessDataBase;
using hvl::BuiltinImage;
using hvl::Partition;

extern "C" {

HVL_API int32_t HVL_CALL HVL_AccessRootDataBase(uint32_t itemId, const RequestRecord* request,
                                                uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessDataBase(BuiltinImage(), Partition::Root, itemId, request, bufferSize, buffer, sizeNeeded);
}

HVL_API int32_t HVL_CALL HVL_AccessDrvDataBase(uint32_t itemId, const RequestRecord* request,
                                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessDataBase(BuiltinImage(), Partition::Drv, itemId, request, bufferSize, buffer, sizeNeeded);
}

HVL_API int32_t HVL_CALL HVL_AccessLMDataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessDataBase(BuiltinImage(), Partition::LM, itemId, request, bufferSize, buffer, sizeNeeded);
}

HVL_API int32_t HVL_CALL HVL_AccessMntDataBase(uint32_t itemId, const RequestRecord* request,
                                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessDataBase(BuiltinImage(), Partition::Mnt, itemId, request, bufferSize, buffer, sizeNeeded);
}

HVL_API int32_t HVL_CALL HVL_AccessPADataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessDataBase(BuiltinImage(), Partition::PA, itemId, request, bufferSize, buffer, sizeNeeded);
}

HVL_API int32_t HVL_CALL HVL_AccessSMDataBase(uint32_t itemId, const RequestRecord* request,
                                              uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return AccessDataBase(BuiltinImage(), Partition::SM, itemId, request, bufferSize, buffer, sizeNeeded);
}

}  // extern "C"
