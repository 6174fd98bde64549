// leaf_reach.h - which nodes of the graph lead to a leaf of a given key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "image/database_image.h"
#include "image_nodes.h"

namespace hvldb {

// Answers "does a leaf keyed with K lie below node N" (N itself included),
// as far as the walk's depth limit lets a walk go. The graph shares nodes,
// so each node is looked at once per key; a cycle (a broken image) counts as
// leading nowhere.
class LeafReach {
public:
    // Told once of every node found to lead to a leaf of the key: the leaves
    // themselves and the nodes above them.
    using Observer = std::function<void(const Node&)>;

    explicit LeafReach(const hvl::DatabaseImage& image, Observer observer = {})
        : image_(image), observer_(std::move(observer)) {}

    [[nodiscard]] bool Holds(uint32_t index, uint16_t key) { return Holds(index, key, 0); }

private:
    bool Holds(uint32_t index, uint16_t key, uint32_t depth);

    const hvl::DatabaseImage& image_;
    Observer observer_;
    std::map<std::pair<uint16_t, uint32_t>, bool> holds_;
};

}  // namespace hvldb
