// item_trees.cpp - the decision trees of an item.
#include "item_trees.h"

#include "drv/drv_bundle.h"
#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "item_catalog.h"
#include "partitions.h"
#include "subtree_uses.h"

namespace hvldb {

std::optional<ItemTrees> ItemTreesOf(const hvl::DatabaseImage& image, uint16_t id) {
    ItemSummary summary;
    // An indexed item has one tree: its root, looking for leaves keyed with the id itself.
    if (SummarizeItem(image, id, &summary)) {
        return ItemTrees{{{summary.root, id}},
                         HexId(id) + " (" + summary.partition + "), root node " + std::to_string(summary.root)};
    }
    const hvl::BundleTable& bundles = image.bundles;
    // Any other id has trees only when it routes as a bundle and the image has a bundle table.
    if (hvl::DrvRouteOf(id) != hvl::DrvRoute::Bundle || bundles.ids == nullptr) return std::nullopt;
    const uint32_t b = hvl::FindBundle(bundles, id);
    // FindBundle gives bundleCount when the id has no bundle.
    if (b == bundles.bundleCount) return std::nullopt;
    ItemTrees trees;
    const hvl::BundleMembers members = hvl::MembersOf(bundles, b);
    // Only the held member roots become starts, while the title counts length; each start looks
    // for the fragment item rather than the bundle's id.
    for (uint32_t m = 0; m < members.held; ++m) trees.starts.push_back({members.roots[m], hvl::kFragmentItem});
    trees.title = HexId(id) + " (drv): bundle of " + std::to_string(members.length) +
                  " members, each yielding the first fragment " + HexId(hvl::kFragmentItem) + " below it";
    return trees;
}


std::optional<ItemTrees> SubtreeOf(const hvl::DatabaseImage& image, const ItemTrees& trees, uint32_t node) {
    SubtreeUses uses(image);
    for (const WalkStart& start : trees.starts) {
        // The first start whose subtree holds node wins, and the new start keeps that start's key
        // so the same leaves are sought.
        if (uses.Below(start.node).contains(node)) {
            return ItemTrees{{{node, start.key}}, trees.title + ": the subtree below node " + std::to_string(node)};
        }
    }
    return std::nullopt;
}

}  // namespace hvldb
