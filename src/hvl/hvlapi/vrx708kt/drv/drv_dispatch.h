// drv_dispatch.h - routing of the Drv partition.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// How the Drv partition answers an id.
enum class DrvRoute : uint8_t { Plain, DatabaseList, StaticList, StrictList, Bundle, Layout };

// The route of itemId (low 16 bits); Plain for every id without its own rule.
[[nodiscard]] DrvRoute DrvRouteOf(uint32_t itemId);

// Answers a Drv item: choice lists, bundles and the layout record by their
// own rules, every other id by the plain lookup and leaf read.
[[nodiscard]] int32_t DispatchDrvItem(const DatabaseImage& image, uint32_t itemId,
                                      const RequestRecord* request, uint32_t bufferSize,
                                      void* buffer, uint32_t* sizeNeeded);

}  // namespace hvl
