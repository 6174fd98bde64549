// drv_bundle.h - bundle items of the Drv partition: command sequences joined
// from the fragments that chosen subtrees yield under the caller's settings.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// Joins, without gaps and in member order, the first fragment (item 0x5008)
// found under each member of the bundle for itemId. RESULT_NO_VALUE when the
// image has no bundle for the id. On RESULT_OK the size word holds the bytes
// written; on RESULT_MORE_DATA the total needed.
[[nodiscard]] int32_t ReadBundle(const DatabaseImage& image, uint32_t itemId,
                                 const RequestRecord* request, uint32_t bufferSize, void* buffer,
                                 uint32_t* sizeNeeded);

}  // namespace hvl
