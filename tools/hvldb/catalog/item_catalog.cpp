// item_catalog.cpp - summaries of the indexed items.
#include "item_catalog.h"

#include <map>

#include "image/image_graph.h"

#include "image_nodes.h"
#include "partitions.h"

namespace hvldb {
namespace {

class ItemScan {
public:
    ItemScan(const hvl::DatabaseImage& image, ItemSummary& summary, uint16_t key)
        : image_(image), summary_(summary), key_(key) {}

    // True when a leaf keyed with the item lies below index; records what
    // the selectors above such leaves read. The graph has shared nodes, so
    // each node is scanned once.
    bool Scan(uint32_t index, uint32_t depth) {
        if (const auto found = seen_.find(index); found != seen_.end()) return found->second;
        seen_[index] = false;  // a cycle (a broken image) ends here
        const auto node = NodeAt(image_, index);
        if (!node || depth > hvl::kMaxWalkDepth) return false;
        bool holds = false;
        if (hvl::IsLeafKind(node->kind)) {
            holds = node->key() == key_;
            if (holds) summary_.leafKinds.insert(node->kind);
        } else {
            for (const uint32_t next : StepsOf(image_, *node)) holds = Scan(next, depth + 1) || holds;
            if (holds) Record(*node);
        }
        seen_[index] = holds;
        return holds;
    }

private:
    void Record(const Node& node) {
        switch (node.kind) {
            case hvl::KIND_SETTING_SWITCH:
            case hvl::KIND_MASKED_SETTING_SWITCH:
            case hvl::KIND_GUARDED_SEQUENCE: summary_.settings.insert(node.key()); break;
            case hvl::KIND_STRING_SWITCH: summary_.strings.insert(node.key()); break;
            case hvl::KIND_PRINTER_DATA_SWITCH:
            case hvl::KIND_COUNTRY_SWITCH: summary_.other.insert(ReadsOf(image_, node)); break;
            default: break;
        }
    }

    const hvl::DatabaseImage& image_;
    ItemSummary& summary_;
    uint16_t key_;
    std::map<uint32_t, bool> seen_;
};

ItemSummary Summarize(const hvl::DatabaseImage& image, uint32_t position) {
    ItemSummary summary;
    summary.id = image.itemIds[position];
    summary.root = image.itemRoots[position];
    const PartitionInfo* partition = PartitionOf(summary.id);
    summary.partition = partition != nullptr ? partition->name : "internal";
    ItemScan(image, summary, summary.id).Scan(summary.root, 0);
    return summary;
}

}  // namespace

std::vector<ItemSummary> SummarizeItems(const hvl::DatabaseImage& image) {
    std::vector<ItemSummary> items;
    if (image.itemIds == nullptr || image.itemRoots == nullptr) return items;
    for (uint32_t i = 0; i < image.itemCount; ++i) items.push_back(Summarize(image, i));
    return items;
}

bool SummarizeItem(const hvl::DatabaseImage& image, uint16_t id, ItemSummary* summary) {
    if (image.itemIds == nullptr || image.itemRoots == nullptr) return false;
    for (uint32_t i = 0; i < image.itemCount; ++i) {
        if (image.itemIds[i] == id) {
            *summary = Summarize(image, i);
            return true;
        }
    }
    return false;
}

ItemSummary SummarizeStarts(const hvl::DatabaseImage& image, uint16_t id, const std::vector<SummaryStart>& starts) {
    ItemSummary summary;
    summary.id = id;
    const PartitionInfo* partition = PartitionOf(id);
    summary.partition = partition != nullptr ? partition->name : "internal";
    for (const SummaryStart& start : starts) ItemScan(image, summary, start.key).Scan(start.node, 0);
    return summary;
}

}  // namespace hvldb
