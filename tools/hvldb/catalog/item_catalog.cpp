// item_catalog.cpp - summaries of the indexed items.
#include "item_catalog.h"

#include "engine/item_lookup.h"
#include "image/image_graph.h"

#include "image_nodes.h"
#include "leaf_reach.h"
#include "partitions.h"

namespace hvldb {
namespace {

// Records what an item's leaves are and what the selectors above them read.
void Record(const hvl::DatabaseImage& image, ItemSummary& summary, const Node& node) {
    // A leaf ends the record: its kind is kept, and for a computed leaf its count field is kept as
    // the sub-kind.
    if (hvl::IsLeafKind(node.kind)) {
        summary.leafKinds.insert(node.kind);
        if (node.kind == hvl::KIND_LEAF_COMPUTED) summary.computedKinds.insert(node.count());
        return;
    }
    switch (node.kind) {
        case hvl::KIND_SETTING_SWITCH:
        case hvl::KIND_MASKED_SETTING_SWITCH:
        // A guarded sequence tests a setting too, so its key joins the setting indices beside the
        // switches'.
        case hvl::KIND_GUARDED_SEQUENCE: summary.settings.insert(node.key()); break;
        case hvl::KIND_STRING_SWITCH: summary.strings.insert(node.key()); break;
        case hvl::KIND_PRINTER_DATA_SWITCH:
        // Printer-data and country switches have no index set of their own and are kept by their
        // ReadsOf text.
        case hvl::KIND_COUNTRY_SWITCH: summary.other.insert(ReadsOf(image, node)); break;
        default: break;
    }
}

void Scan(const hvl::DatabaseImage& image, ItemSummary& summary, uint32_t root, uint16_t key) {
    // Record runs only through the observer, so only the leaves of the key and the nodes above
    // them are summarized; branches leading to other keys add nothing, and the walk's answer
    // itself is thrown away.
    LeafReach reach(image, [&](const Node& node) { Record(image, summary, node); });
    (void)reach.Holds(root, key);
}

ItemSummary Summarize(const hvl::DatabaseImage& image, uint32_t position) {
    ItemSummary summary;
    // position must be below itemCount; the id and root arrays are indexed in parallel.
    summary.id = image.itemIds[position];
    summary.root = image.itemRoots[position];
    const PartitionInfo* partition = PartitionOf(summary.id);
    summary.partition = partition != nullptr ? partition->name : "internal";
    // The walk looks for leaves keyed with the item's own id.
    Scan(image, summary, summary.root, summary.id);
    return summary;
}

}  // namespace

std::vector<ItemSummary> SummarizeItems(const hvl::DatabaseImage& image) {
    std::vector<ItemSummary> items;
    // An image without an index yields no items rather than reading through null.
    if (image.itemIds == nullptr || image.itemRoots == nullptr) return items;
    for (uint32_t i = 0; i < image.itemCount; ++i) items.push_back(Summarize(image, i));
    return items;
}

bool SummarizeItem(const hvl::DatabaseImage& image, uint16_t id, ItemSummary* summary) {
    const uint32_t position = hvl::ItemIndexPosition(image, id);
    // ItemIndexPosition gives itemCount for an id the index does not hold.
    if (position == image.itemCount) return false;
    *summary = Summarize(image, position);
    return true;
}

ItemSummary SummarizeStarts(const hvl::DatabaseImage& image, uint16_t id, const std::vector<WalkStart>& starts) {
    ItemSummary summary;
    summary.id = id;
    const PartitionInfo* partition = PartitionOf(id);
    summary.partition = partition != nullptr ? partition->name : "internal";
    // Each start may look for a different key and all of them feed one summary, so its sets hold
    // the union; root stays 0.
    for (const WalkStart& start : starts) Scan(image, summary, start.node, start.key);
    return summary;
}

}  // namespace hvldb
