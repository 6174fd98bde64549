// access.h - the body shared by the six entry points, over any image.
#pragma once

#include <cstdint>

#include "entry/partition_ranges.h"
#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// Does the boundary work of one entry point against image: checks the
// request and the partition range, evaluates on a private copy, and opens
// and closes the printer by name when the caller gave no handle.
[[nodiscard]] int32_t AccessDataBase(const DatabaseImage& image, Partition partition,
                                     uint32_t itemId, const RequestRecord* request,
                                     uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

}  // namespace hvl
