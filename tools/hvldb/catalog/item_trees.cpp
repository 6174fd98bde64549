// item_trees.cpp - the decision trees of an item.
#include "item_trees.h"

#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "item_catalog.h"
#include "partitions.h"

namespace hvldb {

std::optional<ItemTrees> ItemTreesOf(const hvl::DatabaseImage& image, uint16_t id) {
    ItemSummary summary;
    if (SummarizeItem(image, id, &summary)) {
        return ItemTrees{{{summary.root, id}},
                         HexId(id) + " (" + summary.partition + "), root node " + std::to_string(summary.root)};
    }
    const hvl::BundleTable& bundles = image.bundles;
    if (hvl::DrvRouteOf(id) != hvl::DrvRoute::Bundle || bundles.ids == nullptr) return std::nullopt;
    for (uint32_t b = 0; b < bundles.bundleCount; ++b) {
        if (bundles.ids[b] != id) continue;
        ItemTrees trees;
        for (uint32_t m = 0; m < bundles.length[b]; ++m) {
            const uint32_t at = bundles.start[b] + m;
            if (at < bundles.memberCount) trees.starts.push_back({bundles.members[at], hvl::kFragmentItem});
        }
        trees.title = HexId(id) + " (drv): bundle of " + std::to_string(bundles.length[b]) +
                      " members, each yielding the first fragment " + HexId(hvl::kFragmentItem) + " below it";
        return trees;
    }
    return std::nullopt;
}

}  // namespace hvldb
