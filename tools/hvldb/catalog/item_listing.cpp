// item_listing.cpp - what each askable item is answered by.
#include "item_listing.h"

#include <algorithm>
#include <set>

#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "partitions.h"
#include "sweep_items.h"

namespace hvldb {
namespace {

// How the Drv routes answer id, "tree" for an id they leave to the index.
std::string AnswerOf(uint16_t id) {
    const hvl::DrvRouteRow* row = PartitionOf(id) != nullptr && PartitionOf(id)->partition == hvl::Partition::Drv
                                      ? hvl::FindDrvRoute(id)
                                      : nullptr;
    if (row == nullptr) return "tree";
    switch (row->route) {
        case hvl::DrvRoute::DatabaseList: return row->strictDefault ? "strict list" : "database list";
        case hvl::DrvRoute::StaticList: return "static list";
        case hvl::DrvRoute::Bundle: return "bundle";
        case hvl::DrvRoute::Layout: return "layout";
        case hvl::DrvRoute::Plain: break;
    }
    return "tree";
}

// The settings the layout block is looked up by: those its sweep varies.
void AddLayoutSettings(const hvl::DatabaseImage& image, const SweepItem& item, ItemSummary* summary) {
    for (const Assignment& assignment : SweepAssignments(image, item)) {
        for (const auto& [index, value] : assignment.settings) summary->settings.insert(index);
    }
}

}  // namespace

std::vector<ListedItem> ListItems(const hvl::DatabaseImage& image, bool internal) {
    std::vector<ListedItem> items;
    std::set<uint16_t> indexed;
    for (ItemSummary& summary : SummarizeItems(image)) {
        indexed.insert(summary.id);
        const bool isPublic = PartitionOf(summary.id) != nullptr;
        if (!isPublic && !internal) continue;
        ListedItem item;
        item.indexed = true;
        item.answer = isPublic ? AnswerOf(summary.id) : "internal";
        item.defaultPair = isPublic ? DefaultPairOf(summary.id) : 0;
        item.summary = std::move(summary);
        items.push_back(std::move(item));
    }
    // The public ids the index does not hold: the sweep's own list of them.
    for (const SweepItem& sweepItem : SweepItems(image)) {
        if (indexed.contains(sweepItem.id)) continue;
        ListedItem item;
        item.answer = AnswerOf(sweepItem.id);
        item.defaultPair = DefaultPairOf(sweepItem.id);
        item.listSetting = StaticListSettingOf(sweepItem.id);
        std::vector<SummaryStart> starts;
        for (const WalkStart& start : sweepItem.starts) starts.push_back({start.node, start.key});
        item.summary = SummarizeStarts(image, sweepItem.id, starts);
        if (item.answer == "bundle") {
            for (const WalkStart& start : sweepItem.starts) {
                if (start.key == hvl::kFragmentItem) item.members.push_back(start.node);
            }
        }
        if (item.answer == "layout") AddLayoutSettings(image, sweepItem, &item.summary);
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const ListedItem& a, const ListedItem& b) { return a.summary.id < b.summary.id; });
    return items;
}

std::string AnswerText(const ListedItem& item) {
    if (item.answer == "bundle") {
        std::string text = "bundle of " + std::to_string(item.members.size()) + " member" +
                           (item.members.size() == 1 ? "" : "s") + " (nodes";
        for (const uint32_t node : item.members) text += " " + std::to_string(node);
        return text + ")";
    }
    std::string text = item.answer;
    if (item.answer == "static list" && item.listSetting) text += " of s" + std::to_string(*item.listSetting);
    if (item.defaultPair != 0) text += ", default " + HexId(item.defaultPair);
    return text;
}

}  // namespace hvldb
