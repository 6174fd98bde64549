// item_catalog.h - what each item of the image's index is: its partition,
// the kinds of the leaves that answer it and what its answer depends on.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "walk_start.h"

namespace hvldb {

struct ItemSummary {
    uint16_t id = 0;
    std::string partition;       // "root" ... "sm", or "internal"
    uint32_t root = 0;           // node index of the item's root
    std::set<uint8_t> leafKinds; // kinds of the leaves keyed with the id
    // What the selectors and guards between the root and those leaves test:
    // setting indices, string argument indices, and anything else
    // ("printer data N", "country").
    std::set<uint32_t> settings;
    std::set<uint32_t> strings;
    std::set<std::string> other;
    std::set<uint16_t> computedKinds;  // sub-kinds of the computed leaves among them
};

// Every item of the index, in index order.
std::vector<ItemSummary> SummarizeItems(const hvl::DatabaseImage& image);

// The summary of one item as SummarizeItems would give it; false when the id
// is not in the index.
bool SummarizeItem(const hvl::DatabaseImage& image, uint16_t id, ItemSummary* summary);

// The summary of an id that the Drv routes answer from side tables: the
// leaves and tests below each start (a bundle member's fragments, a default
// pair); root is left 0.
ItemSummary SummarizeStarts(const hvl::DatabaseImage& image, uint16_t id, const std::vector<WalkStart>& starts);

}  // namespace hvldb
