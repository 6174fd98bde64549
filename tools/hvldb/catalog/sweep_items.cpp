// sweep_items.cpp - the public items of an image and their argument
// combinations.
#include "sweep_items.h"

#include <array>
#include <optional>
#include <set>

#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "sweep_domain.h"

namespace hvldb {
namespace {

std::optional<uint32_t> RootOf(const hvl::DatabaseImage& image, uint16_t id) {
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        if (image.itemIds[i] == id) return image.itemRoots[i];
    }
    return std::nullopt;
}

// The layout block is chosen by a key table, not a tree: every key row, and
// row 0 with one key setting at a time moved to a value no row holds.
std::vector<Assignment> LayoutAssignments(const hvl::DatabaseImage& image) {
    const hvl::LayoutTable& layout = image.layout;
    std::vector<Assignment> assignments;
    if (layout.keys == nullptr || layout.keyCount == 0) return assignments;
    constexpr uint32_t kKeySettings[] = {4, 9, 5, 8, 6, 81};
    auto rowValues = [](const hvl::LayoutKey& key) {
        return std::array<int32_t, 6>{key.setting4, key.setting9, key.setting5, key.setting8, key.setting6, key.setting81};
    };
    std::set<Assignment> unique;
    for (uint32_t r = 0; r < layout.keyCount; ++r) {
        Assignment assignment;
        const auto values = rowValues(layout.keys[r]);
        for (std::size_t k = 0; k < 6; ++k) assignment.settings[kKeySettings[k]] = values[k];
        unique.insert(assignment);
    }
    for (std::size_t k = 0; k < 6; ++k) {
        std::set<int32_t> column;
        for (uint32_t r = 0; r < layout.keyCount; ++r) column.insert(rowValues(layout.keys[r])[k]);
        int32_t untested = 0;
        while (column.contains(untested)) ++untested;
        Assignment assignment;
        const auto values = rowValues(layout.keys[0]);
        for (std::size_t j = 0; j < 6; ++j) assignment.settings[kKeySettings[j]] = values[j];
        assignment.settings[kKeySettings[k]] = untested;
        unique.insert(assignment);
    }
    return {unique.begin(), unique.end()};
}

}  // namespace

std::vector<SweepItem> SweepItems(const hvl::DatabaseImage& image) {
    std::set<uint16_t> ids;
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        if (PartitionOf(image.itemIds[i]) != nullptr) ids.insert(image.itemIds[i]);
    }
    for (uint32_t b = 0; image.bundles.ids != nullptr && b < image.bundles.bundleCount; ++b) {
        ids.insert(image.bundles.ids[b]);
    }
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        if (row.route == hvl::DrvRoute::StaticList || row.route == hvl::DrvRoute::Layout) ids.insert(row.id);
    }

    std::vector<SweepItem> items;
    for (const uint16_t id : ids) {
        SweepItem item{id, PartitionOf(id), {}};
        if (item.partition == nullptr) continue;
        const bool drv = item.partition->access == HVL_AccessDrvDataBase;
        if (drv && hvl::DrvRouteOf(id) == hvl::DrvRoute::Bundle) {
            for (uint32_t b = 0; b < image.bundles.bundleCount; ++b) {
                if (image.bundles.ids[b] != id) continue;
                for (uint32_t m = 0; m < image.bundles.length[b]; ++m) {
                    const uint32_t at = image.bundles.start[b] + m;
                    if (at < image.bundles.memberCount) item.starts.push_back({image.bundles.members[at], hvl::kFragmentItem});
                }
                break;
            }
        } else if (const auto root = RootOf(image, id)) {
            item.starts.push_back({*root, id});
        }
        if (drv) {
            if (const uint16_t pair = DefaultPairOf(id); pair != 0) {
                if (const auto root = RootOf(image, pair)) item.starts.push_back({*root, pair});
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<Assignment> SweepAssignments(const hvl::DatabaseImage& image, const SweepItem& item) {
    if (item.partition->access == HVL_AccessDrvDataBase && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout) {
        return LayoutAssignments(image);
    }
    return EnumerateAssignments(image, item.starts, CollectDomain(image, item.starts));
}

void ForEachSweepAssignment(const hvl::DatabaseImage& image, const SweepItem& item,
                            const std::function<bool(Assignment&)>& visit) {
    if (item.partition->access == HVL_AccessDrvDataBase && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout) {
        for (Assignment& assignment : LayoutAssignments(image)) {
            if (!visit(assignment)) return;
        }
        return;
    }
    ForEachAssignment(image, item.starts, CollectDomain(image, item.starts), visit);
}

}  // namespace hvldb
