// item_trees.h - where the decision trees of an item begin: an indexed
// item's root, or each member of a bundle (which looks for fragments).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "walk_start.h"

namespace hvldb {

struct ItemTrees {
    std::vector<WalkStart> starts;
    std::string title;  // what the trees are, one line
};

// Nothing for an id that no tree answers (a static choice list, the layout
// block, an id not in the database).
std::optional<ItemTrees> ItemTreesOf(const hvl::DatabaseImage& image, uint16_t id);

// The tree below node inside trees, looking for the same leaves; nothing
// when no walk of trees reaches node.
std::optional<ItemTrees> SubtreeOf(const hvl::DatabaseImage& image, const ItemTrees& trees, uint32_t node);

}  // namespace hvldb
