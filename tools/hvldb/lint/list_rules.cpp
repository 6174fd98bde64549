// list_rules.cpp - checks of the Drv choice lists' defaults and entries.
#include "list_rules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <optional>
#include <string>

#include "count_text.h"
#include "drv/drv_routes.h"
#include "engine/item_lookup.h"
#include "engine/leaf_read.h"
#include "entry/access.h"
#include "image/image_graph.h"
#include "image_nodes.h"
#include "partitions.h"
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
    // ListValues first asks with no room and a null buffer only to learn the byte size. Any result
    // other than RESULT_MORE_DATA counts as "the list does not answer", so a list that returns
    // RESULT_OK to this probe is treated as silent too.
    if (hvl::AccessDataBase(image, hvl::Partition::Drv, id, request, 0, nullptr, &size) != RESULT_MORE_DATA) {
        return std::nullopt;
    }
    // One entry more than the size asks for, so that an empty list is read
    // through a real buffer too.
    std::vector<ChoiceEntry> entries(size / sizeof(ChoiceEntry) + 1);
    // The room covers the probed size plus the spare entry. For example, a 3-entry size gives a
    // 4-entry buffer.
    const auto room = static_cast<uint32_t>(entries.size() * sizeof(ChoiceEntry));
    uint32_t written = 0;
    // The second call must return RESULT_OK. The written count it reports is not used; the entries
    // read are bounded by the probed size instead.
    if (hvl::AccessDataBase(image, hvl::Partition::Drv, id, request, room, entries.data(), &written) != RESULT_OK) {
        return std::nullopt;
    }
    std::vector<int32_t> values;
    // Only size / sizeof(ChoiceEntry) values are copied, so the spare entry is never read. An
    // empty list gives an empty vector, not nullopt.
    for (uint32_t i = 0; i < size / sizeof(ChoiceEntry); ++i) values.push_back(entries[i].value);
    return values;
}

// The default value the pair item gives under request, or nothing.
std::optional<int32_t> DefaultValue(const hvl::DatabaseImage& image, uint16_t pair, const RequestRecord* request) {
    hvl::LeafRef leaf{};
    // The pair item is looked up under the same request, so the leaf found is the one that request
    // selects.
    if (hvl::LookupItem(image, pair, request, &leaf) != RESULT_OK) return std::nullopt;
    uint32_t size = 0;
    // The same probe-then-read pattern as ListValues. A leaf shorter than 8 bytes is rejected as
    // having no default, even though only 4 bytes are read.
    if (hvl::ReadLeaf(image, request, 0, nullptr, &size, leaf) != RESULT_MORE_DATA || size < 8) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (hvl::ReadLeaf(image, request, size, bytes.data(), &size, leaf) != RESULT_OK) return std::nullopt;
    int32_t value = 0;
    // The value is the leaf's first 4 bytes, copied in host byte order; any further bytes are
    // ignored.
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Counts the combinations a finding holds for, keeping the first.
struct Tally {
    // The text of the first Add call. Later calls only raise count.
    std::string first;
    uint32_t count = 0;
    void Add(const std::string& text) {
        // The post-increment makes this true only on the first call.
        if (count++ == 0) first = text;
    }
    std::string Under() const {
        // With count 3 this gives "under <first> and " followed by CountOf(2, "more combination").
        // With count 1 the second part is left out.
        return "under " + first + (count > 1 ? " and " + CountOf(count - 1, "more combination") : "");
    }
};

}  // namespace

namespace {

// The values of setting under which item answers, over every combination
// its trees test; nothing when it answers whatever the setting holds.
std::optional<std::set<int32_t>> ValuesAnswered(const hvl::DatabaseImage& image, uint16_t item, uint16_t setting,
                                                bool* answersAtAll) {
    std::vector<WalkStart> starts;
    // Every index entry whose id equals item becomes a start, so an item with several roots is
    // walked from each of them.
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        if (image.itemIds[i] == item) starts.push_back(WalkStart{image.itemRoots[i], item});
    }
    std::set<int32_t> values;
    bool anyValue = false;
    *answersAtAll = false;
    // The sweep tries each assignment of the domain that these starts' trees test, and builds one
    // request per assignment.
    ForEachAssignment(image, starts, CollectDomain(image, starts), [&](Assignment& assignment) {
        const OwnedRequest request(SweepRequestArgs(assignment));
        for (const WalkStart& start : starts) {
            // Only the first start that answers counts for an assignment; the break below stops at
            // it.
            if (!TraceWalk(image, start, *request.record()).answer) continue;
            *answersAtAll = true;
            const auto chosen = assignment.settings.find(setting);
            // The setting is absent from this assignment, meaning the trees did not test it here.
            // The item then answers whatever the setting holds.
            if (chosen == assignment.settings.end()) {
                anyValue = true;
            } else {
                values.insert(chosen->second);
            }
            break;
        }
        // Once anyValue is set the callback returns false, and the outcome below is fixed at
        // nullopt.
        return !anyValue;
    });
    // If no start ever answers, the empty set is returned. Every value then counts as unanswered.
    if (anyValue) return std::nullopt;
    return values;
}

// The first root of item in the index, where it has one.
std::optional<uint32_t> FirstRoot(const hvl::DatabaseImage& image, uint16_t item) {
    const auto position = hvl::ItemIndexPosition(image, item);
    // A position at or past itemCount means the item has no index entry.
    if (position >= image.itemCount) return std::nullopt;
    return image.itemRoots[position];
}

}  // namespace

std::vector<Finding> UnansweredListValues(const hvl::DatabaseImage& image) {
    std::vector<Finding> findings;
    const hvl::ChoiceListTable& lists = image.choiceLists;
    // Only rows routed as DatabaseList are checked; the other list routes are left to
    // DefaultsOutsideLists.
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        if (row.route != hvl::DrvRoute::DatabaseList) continue;
        // Each value once, at the first leaf of the list that offers it.
        std::map<int32_t, uint32_t> offeredAt;
        // Nodes are scanned in index order and emplace keeps the first node seen. For example, if
        // leaves 12 and 40 both offer 5, offeredAt[5] is 12. Only leaves whose key is the row's id
        // count.
        for (uint32_t n = 0; image.nodes != nullptr && n < image.nodeCount; ++n) {
            const auto node = NodeAt(image, n);
            if (!node || !hvl::IsLeafKind(node->kind) || node->key() != row.id) continue;
            const auto value = LeafValue(image, *node);
            if (!value) continue;
            for (const int32_t number : value->numbers) offeredAt.emplace(number, n);
        }
        // There is a label list only when the row names one and the image holds a static list for
        // that setting.
        const auto labelList = row.labelList != hvl::kNoRuleField ? StaticListOf(image, row.labelList) : std::nullopt;
        if (labelList) {
            std::map<int32_t, uint32_t> labelled;
            // The list's run, bounded by the value table (the verifier's
            // check, repeated here for an image that failed it).
            const int64_t start = lists.start[*labelList];
            const int64_t end = start + lists.length[*labelList];
            // A run outside the value table skips the rest of this row, including the dependent
            // checks below.
            if (start < 0 || end > lists.valueCount) continue;
            // This counts how often each value appears in the list's run. For example, start 10
            // and length 3 read values[10], values[11] and values[12].
            for (int64_t v = start; v < end; ++v) ++labelled[lists.values[static_cast<std::size_t>(v)]];
            const TableRow listRow{TableRow::Table::ChoiceList, *labelList};
            const std::string list = "the static list of s" + std::to_string(row.labelList);
            for (const auto& [value, node] : offeredAt) {
                const auto found = labelled.find(value);
                const uint32_t times = found == labelled.end() ? 0 : found->second;
                // A value labelled exactly once is fine; both zero and two or more give a finding.
                if (times == 1) continue;
                // A value without a label is the offering leaf's mistake; a
                // value labelled twice the static list's.
                const bool missing = times == 0;
                // The finding's place swaps with the case. A missing label puts it at the offering
                // leaf and names the list's row as the other place. A double label puts it at the
                // list's row and names the leaf.
                findings.push_back({"unanswered-value", missing ? std::optional<uint32_t>(node) : std::nullopt,
                                    row.id,
                                    "offers " + std::to_string(value) + ", which " + list +
                                        (missing ? " holds no label for" : " labels " + std::to_string(times) +
                                                                               " times"),
                                    "one label for each value the list offers",
                                    missing ? std::nullopt : std::optional<TableRow>(listRow),
                                    missing ? std::nullopt : std::optional<uint32_t>(node),
                                    missing ? std::optional<TableRow>(listRow) : std::nullopt});
            }
        }
        // Each dependent is an item the route reads per entry. It is swept over the setting
        // row.dependentSetting.
        for (uint8_t d = 0; d < row.dependentCount; ++d) {
            const uint16_t dependent = row.dependents[d].item;
            bool answersAtAll = false;
            const auto answered = ValuesAnswered(image, dependent, row.dependentSetting, &answersAtAll);
            // nullopt means the dependent answers whatever the setting holds, so no offered value
            // can go unanswered.
            if (!answered) continue;
            const std::optional<uint32_t> root = FirstRoot(image, dependent);
            for (const auto& [value, node] : offeredAt) {
                // For example, offered values {1, 2, 3} and answered {1, 3} give one finding, for
                // 2. It is placed at the leaf offering 2, with the dependent's first root as the
                // other place.
                if (answered->count(value) != 0) continue;
                findings.push_back({"unanswered-value", node, row.id,
                                    "offers " + std::to_string(value) + ", for which " + HexId(dependent) +
                                        " answers nothing under s" + std::to_string(row.dependentSetting) + " = " +
                                        std::to_string(value),
                                    "an answer of " + HexId(dependent) + " for each value the list offers",
                                    std::nullopt, root, std::nullopt});
            }
        }
    }
    return findings;
}

std::optional<uint32_t> StaticListOf(const hvl::DatabaseImage& image, uint32_t setting) {
    const hvl::ChoiceListTable& lists = image.choiceLists;
    // This is a linear scan in table order, so a setting with several lists yields the first one.
    for (uint32_t l = 0; lists.settingIndex != nullptr && l < lists.listCount; ++l) {
        if (lists.settingIndex[l] == setting) return l;
    }
    return std::nullopt;
}

std::vector<Finding> DefaultsOutsideLists(const hvl::DatabaseImage& image) {
    std::vector<Finding> findings;
    // Only Drv items whose route is a choice-list route are checked; every other item is skipped.
    for (const SweepItem& item : SweepItems(image)) {
        const hvl::DrvRouteRow* row = IsDrv(*item.partition) ? hvl::FindDrvRoute(item.id) : nullptr;
        if (row == nullptr || !hvl::IsChoiceListRoute(row->route)) continue;
        Tally outside;
        Tally empty;
        uint32_t combinations = 0;
        bool answers = false;
        int32_t outsideValue = 0;
        std::optional<uint32_t> outsideLeaf;  // the pair's leaf that gave the first such default
        // Each assignment the sweep tries is counted in combinations, whether or not the list
        // answers under it.
        ForEachSweepAssignment(image, item, [&](Assignment& assignment) {
            const OwnedRequest request(SweepRequestArgs(assignment));
            const auto values = ListValues(image, item.id, request.record());
            ++combinations;
            // Returning true keeps the sweep going, so later combinations are still checked.
            if (!values) return true;
            answers = true;
            if (values->empty()) empty.Add(ArgumentsText(assignment));
            // Rows that mark no default stop here for this combination, after the empty-list
            // check.
            if (!hvl::MarksDefault(*row)) return true;
            const auto value = DefaultValue(image, row->defaultPair, request.record());
            // A pair that gives no default under this request is not a finding; only a default
            // value missing from the entries counts.
            if (value && std::find(values->begin(), values->end(), *value) == values->end()) {
                // Only the first outside combination records the value and leaf; later ones only
                // add to the tally.
                if (outside.count == 0) {
                    outsideValue = *value;
                    const auto pairStart = hvl::ItemIndexPosition(image, row->defaultPair);
                    if (pairStart < image.itemCount) {
                        const WalkStart start{image.itemRoots[pairStart], row->defaultPair};
                        // The pair is walked from its first root under the same request, which
                        // gives the leaf index that produced the default. If the pair has no index
                        // entry, outsideLeaf stays empty.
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
            // Only StaticList routes get a row, and only if the image holds a static list for the
            // row's value setting.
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
        // A static-list id over a setting without a static list, or a list
        // without a tree, is no list of the model at all.
        const bool modelled = row->route == hvl::DrvRoute::StaticList ? listRow.has_value() : root.has_value();
        // combinations must be nonzero: a sweep that tried no combination proves nothing about
        // silence.
        if (modelled && !answers && combinations != 0) {
            findings.push_back({"silent-list", root, item.id,
                                "answers no list under any of its " + std::to_string(combinations) +
                                    (combinations == 1 ? " combination" : " combinations"),
                                "a list that some request is answered", root ? std::nullopt : listRow});
        }
        if (empty.count != 0) {
            findings.push_back({"empty-list", root, item.id, "answers an empty list " + empty.Under(),
                                "at least one entry wherever the list answers", root ? std::nullopt : listRow});
        }
    }
    return findings;
}

}  // namespace hvldb
