// tree_printer.h - an item's decision tree as an indented outline.
#pragma once

#include <cstdint>
#include <ostream>

#include "image/database_image.h"

namespace hvldb {

struct TreeOptions {
    uint16_t key = 0;       // the item whose leaves matter
    bool everything = false; // also show branches that hold no leaf of key
};

// Prints the tree below node root: selectors with their cases, guards,
// leaves with their stored values. A node reached a second time (the graph
// shares subtrees) is named, not printed again.
void PrintTree(std::ostream& out, const hvl::DatabaseImage& image, uint32_t root, const TreeOptions& options);

}  // namespace hvldb
