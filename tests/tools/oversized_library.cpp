// oversized_library.cpp - a shared library whose six entry points all
// report a size of 4 GiB less one byte, larger than any answer an image can
// carry: hvldb must refuse it as breaking the size protocol, not allocate.
#include "hvlapi.h"

namespace {

int32_t ReportHugeSize(uint32_t* sizeNeeded) {
    if (sizeNeeded != nullptr) *sizeNeeded = UINT32_MAX;
    return RESULT_MORE_DATA;
}

}  // namespace

#define HVL_OVERSIZED_ENTRY(name)                                                                        \
    extern "C" HVL_API int32_t HVL_CALL name(uint32_t, const RequestRecord*, uint32_t, void*, uint32_t* size) { \
        return ReportHugeSize(size);                                                                     \
    }
HVL_OVERSIZED_ENTRY(HVL_AccessRootDataBase)
HVL_OVERSIZED_ENTRY(HVL_AccessLMDataBase)
HVL_OVERSIZED_ENTRY(HVL_AccessMntDataBase)
HVL_OVERSIZED_ENTRY(HVL_AccessPADataBase)
HVL_OVERSIZED_ENTRY(HVL_AccessSMDataBase)
HVL_OVERSIZED_ENTRY(HVL_AccessDrvDataBase)
