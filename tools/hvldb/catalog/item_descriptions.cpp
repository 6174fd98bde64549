// item_descriptions.cpp - the built-in catalogue, for the built-in image only.
#include "item_descriptions.h"

#include <algorithm>

#include "image/builtin_image.h"

namespace hvldb {
namespace {

// The catalogue describes the built-in image's tables and no other's.
bool IsBuiltin(const hvl::DatabaseImage& image) {
    const hvl::DatabaseImage& builtin = hvl::BuiltinImage();
    // A copy of the built-in image's record still counts when it points at the same node and id
    // tables.
    return &image == &builtin || (image.nodes == builtin.nodes && image.itemIds == builtin.itemIds);
}

}  // namespace

const hvl::imagegen::ItemDescriptionEntry* DescriptionOf(const hvl::DatabaseImage& image, uint16_t id) {
    if (!IsBuiltin(image)) return nullptr;
    const auto items = hvl::imagegen::BuiltinItemDescriptions();
    // The binary search relies on the built-in item descriptions being sorted by ascending id.
    const auto at = std::lower_bound(items.begin(), items.end(), id,
                                     [](const auto& entry, uint16_t wanted) { return entry.id < wanted; });
    // lower_bound gives the first entry not below id; it is a match only when that entry's id
    // equals id.
    return at != items.end() && at->id == id ? &*at : nullptr;
}

const hvl::imagegen::SettingDescriptionEntry* SettingDescriptionOf(const hvl::DatabaseImage& image, uint16_t setting) {
    if (!IsBuiltin(image)) return nullptr;
    // Settings are searched linearly and the first entry for the setting wins.
    for (const auto& entry : hvl::imagegen::BuiltinSettingDescriptions()) {
        if (entry.setting == setting) return &entry;
    }
    return nullptr;
}

std::string CodeName(const hvl::DatabaseImage& image, uint16_t setting, int32_t value) {
    const auto* entry = SettingDescriptionOf(image, setting);
    // Empty both when the image has no catalogue and when the setting or the value has no name.
    if (entry == nullptr) return {};
    for (const auto& code : entry->codes) {
        if (code.value == value) return code.name;
    }
    return {};
}

}  // namespace hvldb
