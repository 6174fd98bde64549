// tree_walk.h - the library's walk over sequences and selectors to the leaf
// that answers an item (the route itself is in tree_walk_route.h).
#pragma once

#include <cstdint>

#include "hvlapi.h"
#include "image/database_image.h"

namespace hvl {

struct CallContext;

// Walks the node (head, tail) to the first leaf keyed with the low 16 bits of
// itemId. RESULT_OK fills leafRef; RESULT_NO_VALUE means nothing answered.
[[nodiscard]] int32_t WalkNode(const DatabaseImage& image, uint32_t itemId,
                               const RequestRecord* request, uint32_t head, uint32_t tail,
                               LeafRef* leafRef);
// The same within a call: printer data is read through call's printer (null:
// the request's handle).
[[nodiscard]] int32_t WalkNode(const DatabaseImage& image, uint32_t itemId,
                               const RequestRecord* request, uint32_t head, uint32_t tail,
                               LeafRef* leafRef, CallContext* call);

}  // namespace hvl
