// partial_library.cpp - a shared library with only the first of the six
// entry points, which hvldb must refuse to load naming the second.
#include "hvlapi.h"

extern "C" HVL_API int32_t HVL_CALL HVL_AccessRootDataBase(uint32_t, const RequestRecord*, uint32_t, void*,
                                                           uint32_t*) {
    return RESULT_NO_ITEM;
}
