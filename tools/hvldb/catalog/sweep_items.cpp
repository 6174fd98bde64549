// sweep_items.cpp - the public items of an image and their argument
// combinations.
#include "sweep_items.h"

#include <iterator>
#include <optional>
#include <set>

#include "drv/drv_bundle.h"
#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "engine/item_lookup.h"
#include "image/image_graph.h"
#include "sweep_domain.h"

namespace hvldb {
namespace {

// ItemIndexPosition answers itemCount for an id the index lacks.
std::optional<uint32_t> RootOf(const hvl::DatabaseImage& image, uint16_t id) {
    const uint32_t position = hvl::ItemIndexPosition(image, id);
    if (position == image.itemCount) return std::nullopt;
    return image.itemRoots[position];
}

// The layout block is chosen by a key table, not a tree: every key row, and
// row 0 with one key setting at a time moved to a value no row holds.
std::vector<Assignment> LayoutAssignments(const hvl::DatabaseImage& image) {
    const hvl::LayoutTable& layout = image.layout;
    std::vector<Assignment> assignments;
    // Without a key table the item has no assignments at all.
    if (layout.keys == nullptr || layout.keyCount == 0) return assignments;
    // Row r's key settings, with key field `moved` (if below 6) set to `value`.
    auto rowAssignment = [&layout](uint32_t r, std::size_t moved, int32_t value) {
        Assignment assignment;
        const auto fields = hvl::LayoutKeyFields(layout.keys[r]);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            // For example, with moved equal to 2, every key setting takes row r's field except the
            // third, which takes value.
            assignment.settings[hvl::kLayoutKeySettings[k]] = k == moved ? value : fields[k];
        }
        return assignment;
    };
    // One past the last field index, so passing it moves no field.
    constexpr std::size_t kNone = std::size(hvl::kLayoutKeySettings);
    std::set<Assignment> unique;
    // The set drops duplicate rows and later hands them back in Assignment order.
    for (uint32_t r = 0; r < layout.keyCount; ++r) unique.insert(rowAssignment(r, kNone, 0));
    for (std::size_t k = 0; k < kNone; ++k) {
        std::set<int32_t> column;
        for (uint32_t r = 0; r < layout.keyCount; ++r) column.insert(hvl::LayoutKeyFields(layout.keys[r])[k]);
        // For example, a column {0, 1, 3} gives 2. Row 0 with that one field set to 2 matches no
        // row on that key.
        int32_t untested = 0;
        while (column.contains(untested)) ++untested;
        unique.insert(rowAssignment(0, k, untested));
    }
    return {unique.begin(), unique.end()};
}

}  // namespace

std::vector<SweepItem> SweepItems(const hvl::DatabaseImage& image) {
    std::set<uint16_t> ids;
    // Indexed ids are kept only when a partition claims them.
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        if (PartitionOf(image.itemIds[i]) != nullptr) ids.insert(image.itemIds[i]);
    }
    for (uint32_t b = 0; image.bundles.ids != nullptr && b < image.bundles.bundleCount; ++b) {
        // Bundle ids are added unchecked; any without a partition is dropped further down.
        ids.insert(image.bundles.ids[b]);
    }
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        // Static-list and layout ids come from the fixed route table, whether or not this image
        // holds them.
        if (row.route == hvl::DrvRoute::StaticList || row.route == hvl::DrvRoute::Layout) ids.insert(row.id);
    }

    std::vector<SweepItem> items;
    for (const uint16_t id : ids) {
        SweepItem item{id, PartitionOf(id), {}};
        if (item.partition == nullptr) continue;
        const bool drv = IsDrv(*item.partition);
        // A bundle walks each member root as a fragment. If the image holds no such bundle, the
        // item has no starts.
        if (drv && hvl::DrvRouteOf(id) == hvl::DrvRoute::Bundle) {
            if (const uint32_t b = hvl::FindBundle(image.bundles, id); b != image.bundles.bundleCount) {
                const hvl::BundleMembers members = hvl::MembersOf(image.bundles, b);
                for (uint32_t m = 0; m < members.held; ++m) item.starts.push_back({members.roots[m], hvl::kFragmentItem});
            }
        } else if (const auto root = RootOf(image, id)) {
            item.starts.push_back({*root, id});
        }
        if (drv) {
            // The default pair's tree is added as a further start, so the settings it tests join
            // the domain and its walk follows the item's.
            if (const uint16_t pair = DefaultPairOf(id); pair != 0) {
                if (const auto root = RootOf(image, pair)) item.starts.push_back({*root, pair});
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<Assignment> SweepAssignments(const hvl::DatabaseImage& image, const SweepItem& item) {
    // The layout block bypasses the trees and is answered from its key table.
    if (IsDrv(*item.partition) && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout) {
        return LayoutAssignments(image);
    }
    return EnumerateAssignments(image, item.starts, CollectDomain(image, item.starts));
}

void ForEachSweepAssignment(const hvl::DatabaseImage& image, const SweepItem& item,
                            const std::function<bool(Assignment&)>& visit) {
    if (IsDrv(*item.partition) && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout) {
        for (Assignment& assignment : LayoutAssignments(image)) {
            if (!visit(assignment)) return;
        }
        return;
    }
    // This streams the same combinations that SweepAssignments collects, in the same order.
    ForEachAssignment(image, item.starts, CollectDomain(image, item.starts), visit);
}

}  // namespace hvldb
