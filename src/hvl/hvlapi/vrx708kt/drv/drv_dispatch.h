// drv_dispatch.h - routing of the Drv partition.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

struct CallContext;

// Answers a Drv item: the ids of the route table (drv_routes.h) by their
// route, every other id by the plain lookup and leaf read.
[[nodiscard]] int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId,
                                      const RequestRecord* request, uint32_t bufferSize,
                                      void* buffer, uint32_t* sizeNeeded);
// The same within a call: printer data through call's printer (null: the
// request's handle).
[[nodiscard]] int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId,
                                      const RequestRecord* request, uint32_t bufferSize,
                                      void* buffer, uint32_t* sizeNeeded, CallContext* call);

}  // namespace hvl
