// drv_layout_record.h - the layout-record item of the Drv partition.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// Size of the layout answer; only the first 172 bytes are written, the rest
// keeps what the caller's buffer held.
constexpr uint32_t kLayoutAnswerSize = 192;

// The settings a key row is chosen by, in the order of the row's key fields.
constexpr uint32_t kLayoutKeySettings[6] = {4, 9, 5, 8, 6, 81};

// Copies the four records named by the first key row that matches the key
// settings to offsets 0, 48, 88 and 124 of the buffer.
[[nodiscard]] int32_t ReadLayoutRecord(const DatabaseImage& image, const RequestRecord* request,
                                       uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded);

}  // namespace hvl
