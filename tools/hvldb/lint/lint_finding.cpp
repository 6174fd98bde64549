// lint_finding.cpp - findings as text, and the item each node belongs to.
#include "lint_finding.h"

#include "image/image_graph.h"
#include "image_nodes.h"
#include "leaf_reach.h"
#include "partitions.h"
#include "sweep_items.h"

namespace hvldb {

ModelLineLocator NoModelLines() {
    return [](const Finding&) { return std::optional<std::string>(); };
}

std::string FindingWhere(const Finding& finding, const ModelLineLocator& locate) {
    if (const auto line = locate(finding)) return *line;
    if (finding.node) return "node " + std::to_string(*finding.node);
    if (finding.row) {
        return (finding.row->table == TableRow::Table::ChoiceList ? "choice list " : "layout key row ") +
               std::to_string(finding.row->index);
    }
    return "image";
}

std::string FindingText(const Finding& finding, const ModelLineLocator& locate) {
    std::string text =
        FindingWhere(finding, locate) + ": " + HexId(finding.item) + " " + finding.found + "; " + finding.expected;
    if (finding.otherNode || finding.otherRow) {
        const Finding other{finding.rule, finding.otherNode, finding.item, "", "", finding.otherRow, {}, {}};
        text += " (see " + FindingWhere(other, locate) + ")";
    }
    return text;
}

std::string FindingKey(const Finding& finding) {
    return finding.rule + " " + HexId(finding.item) + " " + finding.found;
}

namespace {

// Gives every node below index that has none yet to item; with reach, only
// the nodes that lead to a leaf of key. Each node is entered once per start.
void Claim(const hvl::DatabaseImage& image, uint32_t index, uint16_t item, uint16_t key, LeafReach* reach,
           std::vector<uint16_t>& items, std::vector<bool>& entered, uint32_t depth) {
    if (index >= items.size() || entered[index] || depth > hvl::kMaxWalkDepth) return;
    if (reach != nullptr && !reach->Holds(index, key)) return;
    const auto node = NodeAt(image, index);
    if (!node) return;
    entered[index] = true;
    if (items[index] == 0) items[index] = item;
    for (const uint32_t next : StepsOf(image, *node)) Claim(image, next, item, key, reach, items, entered, depth + 1);
}

}  // namespace

std::vector<uint16_t> NodeItems(const hvl::DatabaseImage& image) {
    std::vector<uint16_t> items(image.nodes != nullptr ? image.nodeCount : 0, 0);
    std::vector<std::pair<uint16_t, WalkStart>> starts;
    for (const SweepItem& item : SweepItems(image)) {
        for (const WalkStart& start : item.starts) starts.emplace_back(item.id, start);
    }
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        const uint16_t id = image.itemIds[i];
        if (PartitionOf(id) == nullptr) starts.emplace_back(id, WalkStart{image.itemRoots[i], id});
    }
    // First the nodes that lead to one of the item's own leaves, so that a
    // tree shared by many items (node 0 over every tree) names the item a
    // node answers for; then whatever is left, by the first tree holding it.
    LeafReach reach(image);
    for (LeafReach* only : {&reach, static_cast<LeafReach*>(nullptr)}) {
        for (const auto& [id, start] : starts) {
            std::vector<bool> entered(items.size(), false);
            Claim(image, start.node, id, start.key, only, items, entered, 0);
        }
    }
    return items;
}

}  // namespace hvldb
