// leaf_read.h - from a leaf to the caller's buffer under the size protocol.
#pragma once

#include <cstdint>

#include "hvlapi.h"
#include "image/database_image.h"

namespace hvl {

struct CallContext;

// Delivers the leaf's value, or its size when buffer is null or too small.
// sizeNeeded is written on RESULT_OK and RESULT_MORE_DATA only; a null
// sizeNeeded gives RESULT_ERROR.
[[nodiscard]] int32_t ReadLeaf(const DatabaseImage& image, const RequestRecord* request,
                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded,
                               LeafRef leaf);
// The same within a call: a computed value reads printer data through
// call's printer (null: the request's handle).
[[nodiscard]] int32_t ReadLeaf(const DatabaseImage& image, const RequestRecord* request,
                               uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded,
                               LeafRef leaf, CallContext* call);

}  // namespace hvl
