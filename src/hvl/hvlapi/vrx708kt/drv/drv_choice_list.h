// drv_choice_list.h - the choice lists of the Drv partition: arrays of
// ChoiceEntry records built in the caller's buffer. Every word of an entry
// that no step fills for the item is cleared to 0, so the caller never sees
// stale bytes. The size word is written only with RESULT_MORE_DATA.
#pragma once

#include <cstdint>

#include "image/database_image.h"
#include "hvlapi.h"

namespace hvl {

// A list whose values are the item's own leaf under the request.
[[nodiscard]] int32_t ReadDatabaseChoiceList(const DatabaseImage& image, uint32_t itemId,
                                             const RequestRecord* request, uint32_t bufferSize,
                                             void* buffer, uint32_t* sizeNeeded);

// A list whose values are every choice of one setting's static list.
[[nodiscard]] int32_t ReadStaticChoiceList(const DatabaseImage& image, uint32_t itemId,
                                           const RequestRecord* request, uint32_t bufferSize,
                                           void* buffer, uint32_t* sizeNeeded);

// A database list whose default pair must be present (0x1016, 0x1017).
[[nodiscard]] int32_t ReadStrictChoiceList(const DatabaseImage& image, uint32_t itemId,
                                           const RequestRecord* request, uint32_t bufferSize,
                                           void* buffer, uint32_t* sizeNeeded);

// The Internal item naming the default choice of a list item, or 0 when the
// list has none (or itemId is not a list).
[[nodiscard]] uint16_t ChoiceListDefaultPair(uint32_t itemId);

// The setting whose static choice list a static-list item answers with, or
// 0xFFFF when itemId is not a static list.
[[nodiscard]] uint16_t ChoiceListStaticSetting(uint32_t itemId);

// Turns the entryCount 32-bit values at the start of entries into
// ChoiceEntry records and fills them as the item's list requires.
[[nodiscard]] int32_t FinishChoiceList(const DatabaseImage& image, uint32_t itemId,
                                       const RequestRecord* request, void* entries,
                                       uint32_t entryCount);

}  // namespace hvl
