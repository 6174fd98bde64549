// item_listing.h - the items `hvldb items` lists: the index entries of the
// public partitions and the Drv ids that side tables answer, each with how
// the library answers it, and the Internal items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "item_catalog.h"

namespace hvldb {

struct ListedItem {
    ItemSummary summary;
    bool indexed = false;                  // the index holds the id (summary.root is its root)
    std::string answer;                    // "tree", "database list", "strict list", "static list", "bundle", "layout", "internal"
    std::vector<uint32_t> members;         // a bundle's member nodes
    std::optional<uint16_t> listSetting;   // the setting a static list lists
    uint16_t defaultPair = 0;              // the Internal item naming a list's default; 0 for none
};

// Every public item in ascending id order, and the Internal items with them
// when internal is set.
std::vector<ListedItem> ListItems(const hvl::DatabaseImage& image, bool internal);

// "bundle of 2 members", "static list of s4", ... for the plain listing.
std::string AnswerText(const ListedItem& item);

}  // namespace hvldb
