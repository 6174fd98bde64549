// drv_dispatch.cpp - routing of the Drv partition.
#include "drv_dispatch.h"

#include "engine.h"

namespace hvl {

// Answers every id as a plain item: the item lookup first, then the leaf read.
int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                        uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, itemId, request, &leaf);
    // A failed lookup returns its code as is, and the buffer and size word stay untouched.
    if (found != RESULT_OK) return found;
    return ReadLeaf(image, request, bufferSize, buffer, sizeNeeded, leaf);
}

}  // namespace hvl
