// sweep_command.cpp - `hvldb sweep`.
#include "sweep_command.h"

#include <algorithm>
#include <array>
#include <set>

#include "image/image_graph.h"
#include "image/builtin_image.h"
#include "json_output.h"
#include "partitions.h"
#include "query_runner.h"
#include "request_args.h"
#include "result_names.h"
#include "sweep_domain.h"
#include "sweep_walk.h"
#include "value_decoder.h"
#include "value_text.h"

namespace hvldb {
namespace {

// Every request of a sweep carries this many settings: enough for every
// item (the layout block needs 82), so that a missing setting never hides
// an answer. Settings no case tests stay 0.
constexpr uint32_t kSweepSettingCount = 95;

struct SweepItem {
    uint16_t id;
    const PartitionInfo* partition;
    std::vector<WalkStart> starts;
};

std::optional<uint32_t> RootOf(const hvl::DatabaseImage& image, uint16_t id) {
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        if (image.itemIds[i] == id) return image.itemRoots[i];
    }
    return std::nullopt;
}

// The public items: every indexed id of a partition, and the Drv ids that
// side tables answer (bundles, static choice lists, the layout block).
std::vector<SweepItem> SweepItems(const hvl::DatabaseImage& image) {
    std::set<uint16_t> ids;
    for (uint32_t i = 0; image.itemIds != nullptr && i < image.itemCount; ++i) {
        if (PartitionOf(image.itemIds[i]) != nullptr) ids.insert(image.itemIds[i]);
    }
    for (uint32_t b = 0; image.bundles.ids != nullptr && b < image.bundles.bundleCount; ++b) {
        ids.insert(image.bundles.ids[b]);
    }
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        if (row.route == hvl::DrvRoute::StaticList || row.route == hvl::DrvRoute::Layout) ids.insert(row.id);
    }

    std::vector<SweepItem> items;
    for (const uint16_t id : ids) {
        SweepItem item{id, PartitionOf(id), {}};
        if (item.partition == nullptr) continue;
        const bool drv = item.partition->access == HVL_AccessDrvDataBase;
        if (drv && hvl::DrvRouteOf(id) == hvl::DrvRoute::Bundle) {
            for (uint32_t b = 0; b < image.bundles.bundleCount; ++b) {
                if (image.bundles.ids[b] != id) continue;
                for (uint32_t m = 0; m < image.bundles.length[b]; ++m) {
                    const uint32_t at = image.bundles.start[b] + m;
                    if (at < image.bundles.memberCount) item.starts.push_back({image.bundles.members[at], hvl::kFragmentItem});
                }
                break;
            }
        } else if (const auto root = RootOf(image, id)) {
            item.starts.push_back({*root, id});
        }
        if (drv) {
            if (const uint16_t pair = DefaultPairOf(id); pair != 0) {
                if (const auto root = RootOf(image, pair)) item.starts.push_back({*root, pair});
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The layout block is chosen by a key table, not a tree: every key row, and
// row 0 with one key setting at a time moved to a value no row holds.
std::vector<Assignment> LayoutAssignments(const hvl::DatabaseImage& image) {
    const hvl::LayoutTable& layout = image.layout;
    std::vector<Assignment> assignments;
    if (layout.keys == nullptr || layout.keyCount == 0) return assignments;
    constexpr uint32_t kKeySettings[] = {4, 9, 5, 8, 6, 81};
    auto rowValues = [](const hvl::LayoutKey& key) {
        return std::array<int32_t, 6>{key.setting4, key.setting9, key.setting5, key.setting8, key.setting6, key.setting81};
    };
    std::set<Assignment> unique;
    for (uint32_t r = 0; r < layout.keyCount; ++r) {
        Assignment assignment;
        const auto values = rowValues(layout.keys[r]);
        for (std::size_t k = 0; k < 6; ++k) assignment.settings[kKeySettings[k]] = values[k];
        unique.insert(assignment);
    }
    for (std::size_t k = 0; k < 6; ++k) {
        std::set<int32_t> column;
        for (uint32_t r = 0; r < layout.keyCount; ++r) column.insert(rowValues(layout.keys[r])[k]);
        int32_t untested = 0;
        while (column.contains(untested)) ++untested;
        Assignment assignment;
        const auto values = rowValues(layout.keys[0]);
        for (std::size_t j = 0; j < 6; ++j) assignment.settings[kKeySettings[j]] = values[j];
        assignment.settings[kKeySettings[k]] = untested;
        unique.insert(assignment);
    }
    return {unique.begin(), unique.end()};
}

std::string ArgumentsText(const Assignment& assignment) {
    std::string text;
    for (const auto& [index, value] : assignment.settings) {
        text += (text.empty() ? "" : " ") + ("s" + std::to_string(index)) + "=" + std::to_string(value);
    }
    for (const auto& [index, value] : assignment.strings) {
        text += (text.empty() ? "" : " ") + ("t" + std::to_string(index)) + "=" + QuoteText(value);
    }
    return text.empty() ? "-" : text;
}

}  // namespace

int RunSweepCommand(const SweepOptions& options, std::ostream& out, std::ostream& err) {
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    std::vector<SweepItem> items = SweepItems(image);
    if (!options.items.empty()) {
        std::set<uint16_t> wanted;
        for (const std::string& text : options.items) {
            const auto id = ParseItemId(text);
            if (!id) {
                err << "hvldb sweep: malformed item id '" << text << "' (expected a number from 0 to 0xFFFF)\n";
                return kExitUsage;
            }
            if (std::none_of(items.begin(), items.end(), [&](const SweepItem& item) { return item.id == *id; })) {
                err << "hvldb sweep: item " << HexId(*id) << " is not a public item of the database\n";
                return kExitUsage;
            }
            wanted.insert(*id);
        }
        std::erase_if(items, [&](const SweepItem& item) { return !wanted.contains(item.id); });
    }
    auto json = nlohmann::ordered_json::array();
    for (const SweepItem& item : items) {
        std::vector<Assignment> assignments;
        if (item.partition->access == HVL_AccessDrvDataBase && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout) {
            assignments = LayoutAssignments(image);
        } else {
            assignments = EnumerateAssignments(image, item.starts, CollectDomain(image, item.starts));
        }
        for (const Assignment& assignment : assignments) {
            RequestArgs args;
            args.settings = assignment.settings;
            args.strings = assignment.strings;
            args.settingCount = std::max<uint32_t>(
                kSweepSettingCount, assignment.settings.empty() ? 0 : assignment.settings.rbegin()->first + 1);
            const OwnedRequest request(args);
            const Answer answer = RunQuery(*item.partition, item.id, *request.record());
            const DecodedValue value = DecodeValue(answer.shape, answer.bytes);
            const std::string summary = answer.result == RESULT_OK ? SummarizeValue(value) : "";
            if (options.json) {
                auto settings = nlohmann::ordered_json::object();
                for (const auto& [index, v] : assignment.settings) settings[std::to_string(index)] = v;
                auto strings = nlohmann::ordered_json::object();
                for (const auto& [index, v] : assignment.strings) strings[std::to_string(index)] = v;
                json.push_back({{"partition", item.partition->name}, {"item", HexId(item.id)},
                                {"settings", settings}, {"strings", strings},
                                {"result", ResultName(answer.result)}, {"size", answer.size},
                                {"type", ShapeName(value.shape)}, {"value", summary}});
                continue;
            }
            out << item.partition->name << ' ' << HexId(item.id) << ' ' << ArgumentsText(assignment) << ": "
                << ResultName(answer.result);
            if (answer.result == RESULT_OK) out << ' ' << answer.size << ' ' << summary;
            out << '\n';
        }
    }
    if (options.json) WriteJson(out, json);
    return kExitOk;
}

}  // namespace hvldb
