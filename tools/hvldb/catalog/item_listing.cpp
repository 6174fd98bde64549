// item_listing.cpp - what each askable item is answered by.
#include "item_listing.h"

#include <algorithm>
#include <set>

#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "partitions.h"
#include "settings_needed.h"
#include "sweep_items.h"

namespace hvldb {
namespace {

// The settings the layout block is looked up by: those its sweep varies.
void AddLayoutSettings(const hvl::DatabaseImage& image, const SweepItem& item, ItemSummary* summary) {
    // Every setting index that any sweep assignment sets is added, whatever its values; repeats
    // collapse in the set.
    for (const Assignment& assignment : SweepAssignments(image, item)) {
        for (const auto& [index, value] : assignment.settings) summary->settings.insert(index);
    }
}

}  // namespace

AnswerKind AnswerKindOf(uint16_t id) {
    const PartitionInfo* partition = PartitionOf(id);
    // No public partition means Internal, decided before any route lookup.
    if (partition == nullptr) return AnswerKind::Internal;
    // Only ids of a Drv partition are looked up in the route table; other ids and ids with no row
    // are answered by their tree.
    const hvl::DrvRouteRow* row = IsDrv(*partition) ? hvl::FindDrvRoute(id) : nullptr;
    if (row == nullptr) return AnswerKind::Tree;
    switch (row->route) {
        // A database list whose row asks for a strict default is told apart as a strict list.
        case hvl::DrvRoute::DatabaseList: return row->strictDefault ? AnswerKind::StrictList : AnswerKind::DatabaseList;
        case hvl::DrvRoute::StaticList: return AnswerKind::StaticList;
        case hvl::DrvRoute::Bundle: return AnswerKind::Bundle;
        case hvl::DrvRoute::Layout: return AnswerKind::Layout;
        // Plain leaves the switch and falls through to Tree.
        case hvl::DrvRoute::Plain: break;
    }
    return AnswerKind::Tree;
}

const char* AnswerKindName(AnswerKind kind) {
    switch (kind) {
        case AnswerKind::Tree: return "tree";
        case AnswerKind::DatabaseList: return "database list";
        case AnswerKind::StrictList: return "strict list";
        case AnswerKind::StaticList: return "static list";
        case AnswerKind::Bundle: return "bundle";
        case AnswerKind::Layout: return "layout";
        case AnswerKind::Internal: return "internal";
    }
    // Reached only for a value the enumeration does not name.
    return "tree";
}

std::vector<ListedItem> ListItems(const hvl::DatabaseImage& image, bool internal) {
    std::vector<ListedItem> items;
    std::set<uint16_t> indexed;
    // Index entries come first, and every id seen is remembered so the sweep pass below does not
    // list it a second time.
    for (ItemSummary& summary : SummarizeItems(image)) {
        indexed.insert(summary.id);
        const bool isPublic = PartitionOf(summary.id) != nullptr;
        // Internal ids are dropped unless asked for, yet were already recorded as indexed.
        if (!isPublic && !internal) continue;
        ListedItem item;
        item.indexed = true;
        item.answer = AnswerKindOf(summary.id);
        // Default pairs are only looked up for public ids; internal ones keep 0.
        item.defaultPair = isPublic ? DefaultPairOf(summary.id) : 0;
        item.summary = std::move(summary);
        items.push_back(std::move(item));
    }
    // The public ids the index does not hold: the sweep's own list of them.
    for (const SweepItem& sweepItem : SweepItems(image)) {
        // An id the index holds was handled above, even if it was skipped as internal.
        if (indexed.contains(sweepItem.id)) continue;
        ListedItem item;
        item.answer = AnswerKindOf(sweepItem.id);
        item.defaultPair = DefaultPairOf(sweepItem.id);
        item.listSetting = StaticListSettingOf(sweepItem.id);
        // With no root, the summary comes from walking each of the sweep's starts.
        item.summary = SummarizeStarts(image, sweepItem.id, sweepItem.starts);
        if (item.answer == AnswerKind::Bundle) {
            for (const WalkStart& start : sweepItem.starts) {
                // A bundle's members are the starts that look for the fragment item, in sweep
                // order.
                if (start.key == hvl::kFragmentItem) item.members.push_back(start.node);
            }
        }
        // A layout block's settings are those its sweep varies, added on top of what the walks
        // found.
        if (item.answer == AnswerKind::Layout) AddLayoutSettings(image, sweepItem, &item.summary);
        items.push_back(std::move(item));
    }
    // The stable sort merges both passes into ascending id order and keeps index entries before
    // sweep entries of the same id.
    std::stable_sort(items.begin(), items.end(),
                     [](const ListedItem& a, const ListedItem& b) { return a.summary.id < b.summary.id; });
    // SettingsNeeded runs last, once every field it may read is filled in.
    for (ListedItem& item : items) item.settingsNeeded = SettingsNeeded(image, item);
    return items;
}

std::string AnswerText(const ListedItem& item) {
    if (item.answer == AnswerKind::Bundle) {
        // Two members at nodes 7 and 9 give "bundle of 2 members (nodes 7 9)"; one member drops
        // the plural s.
        std::string text = "bundle of " + std::to_string(item.members.size()) + " member" +
                           (item.members.size() == 1 ? "" : "s") + " (nodes";
        for (const uint32_t node : item.members) text += " " + std::to_string(node);
        return text + ")";
    }
    std::string text = AnswerKindName(item.answer);
    // A static list names its setting when known, as in "static list of s4"; a default pair then
    // adds ", default " and its hex id.
    if (item.answer == AnswerKind::StaticList && item.listSetting) text += " of s" + std::to_string(*item.listSetting);
    if (item.defaultPair != 0) text += ", default " + HexId(item.defaultPair);
    return text;
}

}  // namespace hvldb
