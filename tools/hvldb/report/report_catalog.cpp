// report_catalog.cpp - the items the report lists and what it says of each.
#include <iterator>
#include <map>

#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "image/image_graph.h"
#include "image_nodes.h"
#include "item_catalog.h"
#include "item_descriptions.h"
#include "item_listing.h"
#include "leaf_reach.h"
#include "partitions.h"
#include "report_pages.h"
#include "sweep_domain.h"

namespace hvldb {
namespace {

// The kinds of the leaves a bundle's members look for.
std::set<uint8_t> FragmentKinds(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts) {
    std::set<uint8_t> kinds;
    // The walk hands each node it reaches to this callback, which keeps only the kinds that
    // IsLeafKind accepts, so the set holds leaf kinds and no inner node kinds.
    LeafReach reach(image, [&kinds](const Node& node) {
        if (hvl::IsLeafKind(node.kind)) kinds.insert(node.kind);
    });
    // Holds is called only to drive the walk from each start; its answer is dropped, and the kinds
    // gathered by the callback are the result.
    for (const WalkStart& start : starts) (void)reach.Holds(start.node, start.key);
    return kinds;
}

// One phrase per answer kind. For a bundle it counts the starts of item.trees, so ReportItems must
// set trees first; two starts read "bundle of 2 members", and an item with no trees reads "bundle
// of 0 members". A static list whose setting is unknown reads "s?".
std::string AnsweredBy(const ReportItem& item, const hvl::DatabaseImage& image) {
    switch (AnswerKindOf(item.id)) {
        case AnswerKind::Internal: return "decision tree; read by the library, answered by no entry point";
        case AnswerKind::Tree: return "decision tree";
        case AnswerKind::DatabaseList:
        case AnswerKind::StrictList: return "choice list whose values the decision tree gives";
        case AnswerKind::StaticList: {
            const auto setting = StaticListSettingOf(item.id);
            return "choice list of every choice in the static list of s" + (setting ? std::to_string(*setting) : "?");
        }
        case AnswerKind::Bundle: {
            const std::size_t members = item.trees ? item.trees->starts.size() : 0;
            return "bundle of " + std::to_string(members) + (members == 1 ? " member" : " members") +
                   ", joined command fragments";
        }
        case AnswerKind::Layout:
            return "layout block chosen by " + std::to_string(image.layout.keyCount) + " key rows";
    }
    // Reached only for an AnswerKind value that none of the cases names.
    return "decision tree";
}

// Every route row with this id adds its links, in the order ForEachConsultedItem reports them.
// Duplicate links are not merged.
void AddRouteLinks(ReportItem& item) {
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        if (row.id != item.id) continue;
        hvl::ForEachConsultedItem(row, [&item](uint16_t consulted, hvl::Consulted role) {
            switch (role) {
                case hvl::Consulted::DefaultPair: item.links.emplace_back("default pair", consulted); break;
                case hvl::Consulted::Availability: item.links.emplace_back("available entries from", consulted); break;
                case hvl::Consulted::EntryWord: item.links.emplace_back("entry words from", consulted); break;
            }
        });
    }
}

}  // namespace

// Both sources are merged through a map keyed by id, so an id found by both gives one item, and
// the returned list is in ascending id order.
std::vector<ReportItem> ReportItems(const hvl::DatabaseImage& image) {
    std::map<uint16_t, ReportItem> items;
    for (const ItemSummary& summary : SummarizeItems(image)) {
        // operator[] makes the entry on first sight, so a summary repeating an id overwrites the
        // earlier fields.
        ReportItem& item = items[summary.id];
        item.id = summary.id;
        item.partition = summary.partition;
        item.leafKinds = summary.leafKinds;
        item.settings = summary.settings;
        item.strings = summary.strings;
        item.other = summary.other;
    }
    for (SweepItem& sweep : SweepItems(image)) {
        ReportItem& item = items[sweep.id];
        // An empty partition means no summary filled this item, so its facts are taken from the
        // sweep's own walks instead.
        if (item.partition.empty()) {
            // Answered from a side table: what it reads is what its walks or keys test.
            item.id = sweep.id;
            item.partition = sweep.partition->name;
            item.leafKinds = FragmentKinds(image, sweep.starts);
            for (const auto& [setting, values] : CollectDomain(image, sweep.starts).settings) item.settings.insert(setting);
            for (const auto& [index, values] : CollectDomain(image, sweep.starts).strings) item.strings.insert(index);
            // For the layout route, the layout key settings replace whatever the domain gave.
            if (hvl::DrvRouteOf(sweep.id) == hvl::DrvRoute::Layout) {
                item.settings = {std::begin(hvl::kLayoutKeySettings), std::end(hvl::kLayoutKeySettings)};
            }
            if (const auto setting = StaticListSettingOf(sweep.id)) item.settings.insert(*setting);
        }
        // The sweep is moved out of the vector SweepItems returned, which is not used again.
        item.sweep = std::move(sweep);
    }
    std::vector<ReportItem> list;
    for (auto& [id, item] : items) {
        // Trees are set before AnsweredBy, which reads them to count a bundle's members.
        item.trees = ItemTreesOf(image, id);
        item.answeredBy = AnsweredBy(item, image);
        if (const auto* description = DescriptionOf(image, id)) {
            item.description = std::string(description->text) + " (" + hvl::imagegen::AnswerName(description->form) + ")";
        }
        AddRouteLinks(item);
        list.push_back(std::move(item));
    }
    // Each link is shown from both ends, and only to items the report holds.
    for (ReportItem& item : list) {
        // Moving the items into list leaves the map's keys intact, so contains still tells which
        // ids the report holds.
        std::erase_if(item.links, [&](const auto& link) { return !items.contains(link.second); });
    }
    // Reverse links are built from the already filtered links. The role gains " of", so "default
    // pair" on one item shows as "default pair of" on the item it names.
    std::map<uint16_t, std::vector<std::pair<std::string, uint16_t>>> usedBy;
    for (const ReportItem& item : list) {
        for (const auto& [role, other] : item.links) usedBy[other].emplace_back(role + " of", item.id);
    }
    for (ReportItem& item : list) {
        // Each item keeps its own links first, with the reverse ones after them.
        for (auto& link : usedBy[item.id]) item.links.push_back(std::move(link));
    }
    return list;
}

}  // namespace hvldb
