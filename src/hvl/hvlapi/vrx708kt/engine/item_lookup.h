// item_lookup.h - from an item id to the leaf that answers it.
//
// Every operation takes the image it reads as a parameter, so that tests and
// tools can run small fixture images (corrupt ones included); the entry points
// pass the built-in image.
#pragma once

#include <cstdint>

#include "engine/first_match.h"
#include "hvlapi.h"
#include "image/database_image.h"

namespace hvl {

struct CallContext;

// Position of id's first entry in the item index (the entry that answers),
// or itemCount when the index holds none or the image has no index.
[[nodiscard]] inline uint32_t ItemIndexPosition(const DatabaseImage& image, uint16_t id) {
    if (image.itemIds == nullptr || image.itemRoots == nullptr) return image.itemCount;
    return FirstEqual16(image.itemIds, image.itemCount, id);
}

// Finds id in the item index (first entry wins) and reads its root node:
// RESULT_NO_ITEM when absent, RESULT_ERROR for a missing index or a root
// outside the node table.
[[nodiscard]] int32_t FindItemRoot(const DatabaseImage& image, uint16_t id, NodeEntry* root);

// Finds the leaf that answers itemId (low 16 bits) under request, scanning
// the item index from its start and walking the item's tree.
[[nodiscard]] int32_t LookupItem(const DatabaseImage& image, uint32_t itemId,
                                 const RequestRecord* request, LeafRef* leafRef);
// The same within a call: printer data is read through call's printer (null:
// the request's handle). Two functions rather than a default argument, so
// that a call without a context passes no more arguments than registers.
[[nodiscard]] int32_t LookupItem(const DatabaseImage& image, uint32_t itemId,
                                 const RequestRecord* request, LeafRef* leafRef, CallContext* call);

}  // namespace hvl
