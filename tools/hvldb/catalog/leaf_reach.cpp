// leaf_reach.cpp - which nodes of the graph lead to a leaf of a given key.
#include "leaf_reach.h"

#include "image/image_graph.h"

namespace hvldb {

bool LeafReach::Holds(uint32_t index, uint16_t key, uint32_t depth) {
    const std::pair<uint16_t, uint32_t> at{key, index};
    if (const auto found = holds_.find(at); found != holds_.end()) return found->second;
    holds_[at] = false;  // a cycle ends here
    const auto node = NodeAt(image_, index);
    if (!node || depth > hvl::kMaxWalkDepth) return false;
    bool holds = false;
    if (hvl::IsLeafKind(node->kind)) {
        holds = node->key() == key;
    } else {
        // Every step is looked at, so the observer hears of every leaf.
        for (const uint32_t next : StepsOf(image_, *node)) holds = Holds(next, key, depth + 1) || holds;
    }
    holds_[at] = holds;
    if (holds && observer_) observer_(*node);
    return holds;
}

}  // namespace hvldb
