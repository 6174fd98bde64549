// request_record.h - scratch request records the library builds for its own
// questions: a RequestRecord header followed in the same heap block by its
// setting slots and then its string slots.
#pragma once

#include <cstdint>

#include "hvlapi.h"

namespace hvl {

// Setting slots in a full request, as the driver's components fill it; every
// setting an item reads lies below it. The library's own full copies have as
// many, and tools that ask on a caller's behalf pass this many.
constexpr uint32_t kFullRequestSettings = 95;

// Copy kinds that the library itself requests.
constexpr uint32_t kCopyKindValueName = 0;  // 1 setting, 1 string, no source
constexpr uint32_t kCopyKindChoices = 1;    // a full request's settings, no strings

// True when the request carries setting `index` (an array and a count above it).
[[nodiscard]] inline bool HasSetting(const RequestRecord* request, uint32_t index) {
    return request != nullptr && request->settings != nullptr && index < request->settingCount;
}

// Makes a scratch record of the copy kind (0 to 5), filled from source when
// given. Slots the source does not fill are cleared; a count whose array is
// null counts as 0. Null for an unknown kind or an exhausted heap.
[[nodiscard]] RequestRecord* CopyRequestRecord(uint32_t copyKind, const RequestRecord* source);

// Releases a record made by CopyRequestRecord; null is ignored.
void FreeRequestRecord(RequestRecord* record);

}  // namespace hvl
