// compute_leaf.h - values made at call time for LeafComputed leaves.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

struct CallContext;

// Computes the value of sub-kind subKind (1 to 7). Writes *sizeNeeded on
// RESULT_OK and RESULT_MORE_DATA; RESULT_NO_VALUE for an unknown sub-kind.
// A null buffer is a size query: RESULT_MORE_DATA or a failure, never RESULT_OK.
// image is the one the leaf came from (sub-kind 7 asks its Root partition,
// and reads printer data through call's printer; null: the request's handle).
[[nodiscard]] int32_t ComputeLeafValue(const DatabaseImage& image, uint16_t subKind,
                                       const RequestRecord* request, uint32_t bufferSize,
                                       void* buffer, uint32_t* sizeNeeded, CallContext* call = nullptr);

}  // namespace hvl
