// item_inputs.cpp - what the library reads for an item, from hvldb's item
// analysis of the built-in image and the driver partition's routes.
#include "item_inputs.h"

#include <cstdio>
#include <iterator>
#include <set>

#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "item_catalog.h"

namespace hvlbench {
namespace {

// Adds what hvldb's item analysis finds that item reads; false (with a
// message) when it reads something the ideal cache cannot key on.
bool AddItemReads(uint16_t item, std::set<uint32_t>& settings, std::set<uint32_t>& strings) {
    hvldb::ItemSummary summary;
    if (!hvldb::SummarizeItem(hvl::BuiltinImage(), item, &summary)) {
        std::fprintf(stderr, "item 0x%04X is not in the image's index\n", item);
        return false;
    }
    if (!summary.other.empty()) {
        std::fprintf(stderr, "item 0x%04X reads %s, which the ideal cache cannot key on\n", item,
                     summary.other.begin()->c_str());
        return false;
    }
    settings.insert(summary.settings.begin(), summary.settings.end());
    strings.insert(summary.strings.begin(), summary.strings.end());
    return true;
}

// A choice list reads its own trees (a database list only), the dependent
// setting (whose presence it checks) and the trees of the items its route
// consults.
bool AddListReads(uint16_t item, const hvl::DrvRouteRow& row, std::set<uint32_t>& settings,
                  std::set<uint32_t>& strings) {
    bool known = true;
    if (row.route == hvl::DrvRoute::DatabaseList) known = AddItemReads(item, settings, strings);
    if (row.dependentSetting != hvl::kNoRuleField) settings.insert(row.dependentSetting);
    hvl::ForEachConsultedItem(row, [&](uint16_t consulted, hvl::Consulted) {
        known = known && AddItemReads(consulted, settings, strings);
    });
    return known;
}

}  // namespace

// The item's own trees; for a choice list what AddListReads adds; for a
// bundle the fragment trees (all of them, a little more than one bundle's
// members read); for the layout record the six key settings of its rule,
// which is no tree of the image.
bool InputsOf(uint16_t item, ItemInputs* inputs) {
    std::set<uint32_t> settings;
    std::set<uint32_t> strings;
    const hvl::DrvRouteRow* row = hvl::FindDrvRoute(item);
    const hvl::DrvRoute route = row != nullptr ? row->route : hvl::DrvRoute::Plain;
    bool known = true;
    if (route == hvl::DrvRoute::Layout) {
        settings.insert(std::begin(hvl::kLayoutKeySettings), std::end(hvl::kLayoutKeySettings));
    } else if (route == hvl::DrvRoute::Bundle) {
        known = AddItemReads(hvl::kFragmentItem, settings, strings);
    } else if (route == hvl::DrvRoute::Plain) {
        known = AddItemReads(item, settings, strings);
    } else {
        known = AddListReads(item, *row, settings, strings);
    }
    inputs->settings.assign(settings.begin(), settings.end());
    inputs->strings.assign(strings.begin(), strings.end());
    return known;
}

}  // namespace hvlbench
