// access.h - the body shared by the six entry points, over any image.
#pragma once

#include <cstdint>

#include "entry/partition_ranges.h"
#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// Does the boundary work of one entry point against image: checks the
// request and the partition range, and evaluates. A printer the caller
// named without a handle is opened only if the walk reads its data, and
// closed before the call returns.
[[nodiscard]] int32_t AccessDataBase(const DatabaseImage& image, Partition partition,
                                     uint32_t itemId, const RequestRecord* request,
                                     uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

}  // namespace hvl
