// reach_rules.cpp - parts of the model that no request reaches.
#include "reach_rules.h"

#include <array>
#include <map>
#include <set>

#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "image_nodes.h"
#include "leaf_reach.h"
#include "request_args.h"
#include "sweep_answers.h"
#include "sweep_items.h"
#include "verifier/image_verifier.h"
#include "value_text.h"
#include "walk_trace.h"

namespace hvldb {
namespace {

// What the walks of one item reached, start by start.
struct Reached {
    // Leaf node indices that some walk answered with, or that sit below a printer-data or country
    // selector where a walk stopped.
    std::set<uint32_t> leaves;
    // One flag per start, in the order of the item's starts.
    std::vector<bool> startAnswered;
};

// Every leaf of key at or below index.
void AddLeavesBelow(const hvl::DatabaseImage& image, uint32_t index, uint16_t key, std::set<uint32_t>& leaves) {
    // LeafReach calls back for each node it visits. Only leaf kinds are kept.
    LeafReach reach(image, [&](const Node& node) {
        if (hvl::IsLeafKind(node.kind)) leaves.insert(node.index);
    });
    (void)reach.Holds(index, key);
}

Reached WalkEveryCombination(const hvl::DatabaseImage& image, const SweepItem& item) {
    // Every start begins as unanswered, and leaves begins empty.
    Reached reached{{}, std::vector<bool>(item.starts.size(), false)};
    ForEachSweepAssignment(image, item, [&](Assignment& assignment) {
        const OwnedRequest request(SweepRequestArgs(assignment));
        for (std::size_t s = 0; s < item.starts.size(); ++s) {
            const WalkTrace trace = TraceWalk(image, item.starts[s], *request.record());
            if (trace.answer) {
                reached.leaves.insert(*trace.answer);
                reached.startAnswered[s] = true;
            }
            for (const auto& [at, why] : trace.stops) {
                const auto node = NodeAt(image, at);
                // A stop at one of these two switch kinds marks all leaves of the start's key
                // below that node as reached, and marks the start as answered.
                if (node && (node->kind == hvl::KIND_PRINTER_DATA_SWITCH || node->kind == hvl::KIND_COUNTRY_SWITCH)) {
                    AddLeavesBelow(image, at, item.starts[s].key, reached.leaves);
                    reached.startAnswered[s] = true;
                }
            }
        }
        return true;
    });
    return reached;
}

// A leaf as its kind and value ("LeafInt8 2"), which stay when the model's
// nodes are numbered anew.
std::string LeafText(const hvl::DatabaseImage& image, uint32_t leaf) {
    const auto node = NodeAt(image, leaf);
    // Without a readable node the text is simply "a leaf".
    if (!node) return "a leaf";
    const auto value = LeafValue(image, *node);
    return hvl::KindText(node->kind) + (value ? " " + SummarizeValue(*value) : std::string());
}

// The Drv id the layout key rows answer.
uint16_t LayoutItem() {
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        // This returns the first row routed as Layout; 0 when there is none.
        if (row.route == hvl::DrvRoute::Layout) return row.id;
    }
    return 0;
}

}  // namespace

std::vector<Finding> UnreachedNodes(const hvl::DatabaseImage& image, std::optional<uint16_t> onlyItem) {
    std::vector<Finding> findings;
    for (const SweepItem& item : SweepItems(image)) {
        if (onlyItem && item.id != *onlyItem) continue;
        // Items outside Drv are treated as Plain.
        const hvl::DrvRoute route = IsDrv(*item.partition) ? hvl::DrvRouteOf(item.id) : hvl::DrvRoute::Plain;
        // Layout items and items with no starts are not swept.
        if (route == hvl::DrvRoute::Layout || item.starts.empty()) continue;
        const Reached reached = WalkEveryCombination(image, item);
        std::set<uint32_t> leaves;
        // Every leaf below any start is a candidate. Each candidate not in reached.leaves gives
        // one unreached-leaf finding.
        for (const WalkStart& start : item.starts) AddLeavesBelow(image, start.node, start.key, leaves);
        for (const uint32_t leaf : leaves) {
            if (reached.leaves.contains(leaf)) continue;
            findings.push_back({"unreached-leaf", leaf, item.id,
                                LeafText(image, leaf) + " answers under no combination of the settings its trees test",
                                "a leaf some request reaches", std::nullopt});
        }
        for (std::size_t s = 0; s < item.starts.size(); ++s) {
            if (reached.startAnswered[s]) continue;
            // Each unanswered Bundle member gives its own finding. A Plain item is judged only by
            // start 0, so it gives at most one silent-item finding. Other routes give no per-start
            // findings here.
            if (route == hvl::DrvRoute::Bundle) {
                findings.push_back({"unreached-member", item.starts[s].node, item.id,
                                    "member " + std::to_string(s) + " yields no fragment under any combination",
                                    "a member that some request takes a fragment from", std::nullopt});
            } else if (route == hvl::DrvRoute::Plain && s == 0) {
                findings.push_back({"silent-item", item.starts[s].node, item.id,
                                    "answers under no combination of the settings its tree tests",
                                    "an item that some request is answered", std::nullopt});
            }
        }
    }
    return findings;
}

std::vector<Finding> ShadowedLayoutRows(const hvl::DatabaseImage& image) {
    std::vector<Finding> findings;
    const hvl::LayoutTable& layout = image.layout;
    // Keyed by a row's six key fields. try_emplace keeps the first row, so for rows 2, 7 and 9
    // with one key, rows 7 and 9 both name row 2.
    std::map<std::array<int16_t, 6>, uint32_t> firstRow;
    for (uint32_t r = 0; layout.keys != nullptr && r < layout.keyCount; ++r) {
        const auto [at, fresh] = firstRow.try_emplace(hvl::LayoutKeyFields(layout.keys[r]), r);
        if (fresh) continue;
        findings.push_back({"unreached-row", std::nullopt, LayoutItem(),
                            "layout key row " + std::to_string(r) + " has the key of row " + std::to_string(at->second),
                            "a key no earlier row holds (the first matching row answers)",
                            TableRow{TableRow::Table::LayoutKey, r}});
    }
    return findings;
}

}  // namespace hvldb
