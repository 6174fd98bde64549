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

// How the library answers an item.
enum class AnswerKind : uint8_t {
    Tree,          // the leaf its tree chooses
    DatabaseList,  // a Drv choice list whose values its tree gives
    StrictList,    // the same, failing when its default pair has no answer
    StaticList,    // a Drv choice list of every choice of one setting
    Bundle,        // joined command fragments
    Layout,        // the layout block its key rows choose
    Internal,      // by no entry point: read by the library itself
};

// The answer kind of id: Internal outside the public partitions, else the
// Drv route's kind, else Tree.
AnswerKind AnswerKindOf(uint16_t id);

// "tree", "database list", "strict list", "static list", "bundle", "layout", "internal".
const char* AnswerKindName(AnswerKind kind);

struct ListedItem {
    ItemSummary summary;
    bool indexed = false;                  // the index holds the id (summary.root is its root)
    AnswerKind answer = AnswerKind::Tree;
    std::vector<uint32_t> members;         // a bundle's member nodes
    std::optional<uint16_t> listSetting;   // the setting a static list lists
    uint16_t defaultPair = 0;              // the Internal item naming a list's default; 0 for none
    uint32_t settingsNeeded = 0;           // the least settingCount the library answers it under
};

// Every public item in ascending id order, and the Internal items with them
// when internal is set.
std::vector<ListedItem> ListItems(const hvl::DatabaseImage& image, bool internal);

// "bundle of 2 members", "static list of s4", ... for the plain listing.
std::string AnswerText(const ListedItem& item);

}  // namespace hvldb
