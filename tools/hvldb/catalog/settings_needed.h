// settings_needed.h - how many settings a request must carry for the library
// to answer an item.
#pragma once

#include <cstdint>
#include <optional>

#include "image/database_image.h"
#include "item_listing.h"

namespace hvldb {

// The least settingCount under which the library answers the item with no
// RESULT_BAD_SETTINGS, whatever the settings hold: one above the highest
// setting its selectors and guards test, the count each computed leaf it may
// answer with demands of the library, and for a choice list also one above
// the setting its dependent values are read with and the needs of the items
// its steps read with the caller's own request (default pair, availability
// list). 0 for an item that reads no setting.
uint32_t SettingsNeeded(const hvl::DatabaseImage& image, const ListedItem& item);

// SettingsNeeded of the public item id of image; nothing when image answers
// no such item.
std::optional<uint32_t> SettingsNeededOf(const hvl::DatabaseImage& image, uint16_t id);

// The same for the computed value of a sub-kind, asked of the library itself.
uint32_t ComputedSettingsNeeded(const hvl::DatabaseImage& image, uint16_t subKind);

}  // namespace hvldb
