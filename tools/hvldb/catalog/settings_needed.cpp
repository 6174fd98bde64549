// settings_needed.cpp - the settings count an item needs, from its trees and
// from the library's own checks.
#include "settings_needed.h"

#include <algorithm>
#include <array>

#include "drv/drv_routes.h"
#include "engine/commands/compute_leaf.h"
#include "hvlapi.h"
#include "request/request_record.h"

namespace hvldb {
namespace {

// The most settings a request of the library's own carries (its choice
// lists' scratch records).
constexpr uint32_t kFullRequest = hvl::kFullRequestSettings;

// What the trees of one summary need.
uint32_t TreeNeeds(const hvl::DatabaseImage& image, const ItemSummary& summary) {
    uint32_t needed = summary.settings.empty() ? 0 : *summary.settings.rbegin() + 1;
    for (const uint16_t subKind : summary.computedKinds) {
        needed = std::max(needed, ComputedSettingsNeeded(image, subKind));
    }
    return needed;
}

// What an item of the index that a list step reads with the caller's
// request needs; 0 when the index does not hold it.
uint32_t ConsultedNeeds(const hvl::DatabaseImage& image, uint16_t id) {
    ItemSummary summary;
    return SummarizeItem(image, id, &summary) ? TreeNeeds(image, summary) : 0;
}

}  // namespace

uint32_t ComputedSettingsNeeded(const hvl::DatabaseImage& image, uint16_t subKind) {
    const std::array<int32_t, kFullRequest> settings{};
    for (uint32_t count = 0; count < kFullRequest; ++count) {
        RequestRecord request{};
        request.settingCount = count;
        request.settings = settings.data();
        uint32_t size = 0;
        if (hvl::ComputeLeafValue(image, subKind, &request, 0, nullptr, &size) != RESULT_BAD_SETTINGS) return count;
    }
    return kFullRequest;
}

uint32_t SettingsNeeded(const hvl::DatabaseImage& image, const ListedItem& item) {
    uint32_t needed = TreeNeeds(image, item.summary);
    const hvl::DrvRouteRow* row = item.summary.partition == "drv" ? hvl::FindDrvRoute(item.summary.id) : nullptr;
    if (row == nullptr || !hvl::IsChoiceListRoute(row->route)) return needed;
    if (row->dependentCount > 0) needed = std::max(needed, uint32_t{row->dependentSetting} + 1);
    // The dependent items are read on a scratch record of every setting.
    hvl::ForEachConsultedItem(*row, [&](uint16_t consulted, hvl::Consulted role) {
        if (role != hvl::Consulted::EntryWord) needed = std::max(needed, ConsultedNeeds(image, consulted));
    });
    return needed;
}

std::optional<uint32_t> SettingsNeededOf(const hvl::DatabaseImage& image, uint16_t id) {
    for (const ListedItem& item : ListItems(image, false)) {
        if (item.summary.id == id) return item.settingsNeeded;
    }
    return std::nullopt;
}

}  // namespace hvldb
