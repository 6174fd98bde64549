// subtree_uses.cpp - the places that use a subtree and the nodes below it.
#include "subtree_uses.h"

#include "drv/drv_bundle.h"
#include "image/image_graph.h"

namespace hvldb {

// Every node's count starts at 0. With no node array, the constructor stops here and every count
// stays 0, so Uses answers 0 for all of them.
SubtreeUses::SubtreeUses(const hvl::DatabaseImage& image) : image_(image), uses_(image.nodeCount, 0) {
    if (image.nodes == nullptr) return;
    for (uint32_t parent = 0; parent < image.nodeCount; ++parent) {
        // For example, a selector with three cases that all lead to node 7 adds one use to node 7,
        // not three.
        std::set<uint32_t> children;  // several cases of one selector are one place
        hvl::ForEachDescent(image, image.nodes[parent], [&children](uint32_t child) { children.insert(child); });
        for (const uint32_t child : children) ++uses_[child];
    }
    // Item roots and bundle member roots at or past nodeCount are skipped rather than counted.
    for (uint32_t i = 0; image.itemRoots != nullptr && i < image.itemCount; ++i) {
        if (image.itemRoots[i] < image.nodeCount) ++uses_[image.itemRoots[i]];
    }
    for (uint32_t b = 0; image.bundles.ids != nullptr && b < image.bundles.bundleCount; ++b) {
        const hvl::BundleMembers members = hvl::MembersOf(image.bundles, b);
        for (uint32_t m = 0; m < members.held; ++m) {
            if (members.roots[m] < image.nodeCount) ++uses_[members.roots[m]];
        }
    }
}

// An index outside the image answers 0 instead of reading past uses_.
uint32_t SubtreeUses::Uses(uint32_t index) const { return index < uses_.size() ? uses_[index] : 0; }

// Results are kept per index in below_. A std::map does not move its elements when more are
// inserted, so references returned earlier stay valid.
const std::set<uint32_t>& SubtreeUses::Below(uint32_t index) {
    const auto known = below_.find(index);
    if (known != below_.end()) return known->second;
    std::set<uint32_t> nodes;
    std::vector<std::pair<uint32_t, uint32_t>> pending{{index, 0}};  // node, depth
    while (!pending.empty()) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        // The node is inserted before the other checks, so an out-of-range index or one past the
        // depth limit is still listed but not expanded. A node already in the set stops there,
        // which ends cycles.
        if (!nodes.insert(at).second || at >= image_.nodeCount || depth > hvl::kMaxWalkDepth) continue;
        const uint32_t nextDepth = depth + 1;  // clang 14 captures no structured binding
        // An explicit stack takes the place of recursion, so a deep subtree does not deepen the
        // call stack.
        hvl::ForEachDescent(image_, image_.nodes[at], [&](uint32_t next) { pending.emplace_back(next, nextDepth); });
    }
    return below_.emplace(index, std::move(nodes)).first->second;
}

}  // namespace hvldb
