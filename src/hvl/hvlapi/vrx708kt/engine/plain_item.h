// plain_item.h - answering an item that has no reader of its own: the leaf
// its tree gives under the request, read under the size protocol.
#pragma once

#include <cstdint>

#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "hvlapi.h"
#include "image/database_image.h"

namespace hvl {

// Looks itemId up and reads the leaf that answers it; the lookup's failure
// when no leaf does. `call` is no argument, or the call context whose
// printer printer data is read through. Inline: the entry body and the Drv
// dispatch each run it on their fastest path.
template <typename... Call>
[[nodiscard]] inline int32_t ReadPlainItem(const DatabaseImage& image, uint32_t itemId,
                                           const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                           uint32_t* sizeNeeded, Call... call) {
    LeafRef leaf{};
    const int32_t found = LookupItem(image, itemId, request, &leaf, call...);
    if (found != RESULT_OK) return found;
    return ReadLeaf(image, request, bufferSize, buffer, sizeNeeded, leaf, call...);
}

}  // namespace hvl
