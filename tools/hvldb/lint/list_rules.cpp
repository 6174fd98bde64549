// list_rules.cpp - checks of the Drv choice lists' defaults and entries.
#include "list_rules.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "count_text.h"
#include "drv/drv_routes.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "entry/access.h"
#include "request_args.h"
#include "sweep_answers.h"
#include "sweep_items.h"
#include "walk_trace.h"

namespace hvldb {
namespace {

// The list's entry values under request, or nothing when it does not answer.
std::optional<std::vector<int32_t>> ListValues(const hvl::DatabaseImage& image, uint16_t id,
                                               const RequestRecord* request) {
    uint32_t size = 0;
    if (hvl::AccessDataBase(image, hvl::Partition::Drv, id, request, 0, nullptr, &size) != RESULT_MORE_DATA) {
        return std::nullopt;
    }
    // One entry more than the size asks for, so that an empty list is read
    // through a real buffer too.
    std::vector<ChoiceEntry> entries(size / sizeof(ChoiceEntry) + 1);
    const auto room = static_cast<uint32_t>(entries.size() * sizeof(ChoiceEntry));
    uint32_t written = 0;
    if (hvl::AccessDataBase(image, hvl::Partition::Drv, id, request, room, entries.data(), &written) != RESULT_OK) {
        return std::nullopt;
    }
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < size / sizeof(ChoiceEntry); ++i) values.push_back(entries[i].value);
    return values;
}

// The default value the pair item gives under request, or nothing.
std::optional<int32_t> DefaultValue(const hvl::DatabaseImage& image, uint16_t pair, const RequestRecord* request) {
    hvl::LeafRef leaf{};
    if (hvl::LookupItem(image, pair, request, &leaf) != RESULT_OK) return std::nullopt;
    uint32_t size = 0;
    if (hvl::ReadLeaf(image, request, 0, nullptr, &size, leaf) != RESULT_MORE_DATA || size < 8) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (hvl::ReadLeaf(image, request, size, bytes.data(), &size, leaf) != RESULT_OK) return std::nullopt;
    int32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Counts the combinations a finding holds for, keeping the first.
struct Tally {
    std::string first;
    uint32_t count = 0;
    void Add(const std::string& text) {
        if (count++ == 0) first = text;
    }
    std::string Under() const {
        return "under " + first + (count > 1 ? " and " + CountOf(count - 1, "more combination") : "");
    }
};

}  // namespace

std::optional<uint32_t> StaticListOf(const hvl::DatabaseImage& image, uint32_t setting) {
    const hvl::ChoiceListTable& lists = image.choiceLists;
    for (uint32_t l = 0; lists.settingIndex != nullptr && l < lists.listCount; ++l) {
        if (lists.settingIndex[l] == setting) return l;
    }
    return std::nullopt;
}

std::vector<Finding> DefaultsOutsideLists(const hvl::DatabaseImage& image) {
    std::vector<Finding> findings;
    for (const SweepItem& item : SweepItems(image)) {
        const hvl::DrvRouteRow* row = IsDrv(*item.partition) ? hvl::FindDrvRoute(item.id) : nullptr;
        if (row == nullptr || !hvl::IsChoiceListRoute(row->route)) continue;
        Tally outside;
        Tally empty;
        int32_t outsideValue = 0;
        std::optional<uint32_t> outsideLeaf;  // the pair's leaf that gave the first such default
        ForEachSweepAssignment(image, item, [&](Assignment& assignment) {
            const OwnedRequest request(SweepRequestArgs(assignment));
            const auto values = ListValues(image, item.id, request.record());
            if (!values) return true;
            if (values->empty()) empty.Add(ArgumentsText(assignment));
            if (!hvl::MarksDefault(*row)) return true;
            const auto value = DefaultValue(image, row->defaultPair, request.record());
            if (value && std::find(values->begin(), values->end(), *value) == values->end()) {
                if (outside.count == 0) {
                    outsideValue = *value;
                    const auto pairStart = hvl::ItemIndexPosition(image, row->defaultPair);
                    if (pairStart < image.itemCount) {
                        const WalkStart start{image.itemRoots[pairStart], row->defaultPair};
                        outsideLeaf = TraceWalk(image, start, *request.record()).answer;
                    }
                }
                outside.Add(ArgumentsText(assignment));
            }
            return true;
        });
        // A static list has no node of its own: its findings are about its row.
        const std::optional<uint32_t> root =
            item.starts.empty() ? std::nullopt : std::optional<uint32_t>(item.starts.front().node);
        std::optional<TableRow> listRow;
        if (row->route == hvl::DrvRoute::StaticList) {
            if (const auto list = StaticListOf(image, row->valueSetting)) listRow = TableRow{TableRow::Table::ChoiceList, *list};
        }
        if (outside.count != 0) {
            // At the pair's leaf that named the value, the line to fix.
            const std::optional<uint32_t> at = outsideLeaf ? outsideLeaf : root;
            findings.push_back({"default-outside-list", at, item.id,
                                "default " + std::to_string(outsideValue) + " from " + HexId(row->defaultPair) +
                                    " is not in the list " + outside.Under(),
                                "a default the list holds", at ? std::nullopt : listRow});
        }
        if (empty.count != 0) {
            findings.push_back({"empty-list", root, item.id, "answers an empty list " + empty.Under(),
                                "at least one entry wherever the list answers", root ? std::nullopt : listRow});
        }
    }
    return findings;
}

}  // namespace hvldb
