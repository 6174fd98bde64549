// drv_dispatch.h - routing of the Drv partition.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// Answers a Drv item: the ids of the route table (drv_routes.h) by their
// route, every other id by the plain lookup and leaf read.
[[nodiscard]] int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId,
                                      const RequestRecord* request, uint32_t bufferSize,
                                      void* buffer, uint32_t* sizeNeeded);

}  // namespace hvl
