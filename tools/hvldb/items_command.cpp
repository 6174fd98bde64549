// items_command.cpp - `hvldb items`.
#include "items_command.h"

#include <algorithm>
#include <cctype>

#include "image/builtin_image.h"
#include "verifier/image_verifier.h"
#include "item_catalog.h"
#include "json_output.h"
#include "partitions.h"
#include "result_names.h"

namespace hvldb {
namespace {

// Joins the formatted values with spaces, or gives "-" for an empty set so a table column never
// stays blank. For example, {3, 7} with the "s" format gives "s3 s7".
template <typename Set, typename Format>
std::string Join(const Set& values, Format format) {
    std::string text;
    for (const auto& value : values) {
        if (!text.empty()) text += ' ';
        text += format(value);
    }
    return text.empty() ? "-" : text;
}

}  // namespace

// The partition name is matched without regard to case. Besides the names FindPartition knows,
// "internal" is accepted, and an empty name keeps every item.
int RunItemsCommand(const ItemsOptions& options, std::ostream& out, std::ostream& err) {
    std::string wanted = options.partition;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!wanted.empty() && wanted != "internal" && FindPartition(wanted) == nullptr) {
        err << "hvldb items: unknown partition '" << options.partition << "' (expected one of "
            << PartitionNames() << ", internal)\n";
        return kExitUsage;
    }
    std::vector<ItemSummary> items = SummarizeItems(hvl::BuiltinImage());
    // The lowercased name is compared exactly with item.partition, so an item matches only where
    // its partition is spelled in lower case.
    std::erase_if(items, [&](const ItemSummary& item) { return !wanted.empty() && item.partition != wanted; });

    // ordered_json keeps insertion order, so each object lists item, partition, root, leafKinds,
    // settings, strings and other in that order.
    if (options.json) {
        auto json = nlohmann::ordered_json::array();
        for (const ItemSummary& item : items) {
            auto kinds = nlohmann::ordered_json::array();
            for (const uint8_t kind : item.leafKinds) kinds.push_back(hvl::KindText(kind));
            json.push_back({{"item", HexId(item.id)}, {"partition", item.partition}, {"root", item.root},
                            {"leafKinds", kinds}, {"settings", item.settings}, {"strings", item.strings},
                            {"other", item.other}});
        }
        WriteJson(out, json);
        return kExitOk;
    }
    out << "item    partition  leaf kinds                 settings read  strings read\n";
    for (const ItemSummary& item : items) {
        std::string line = HexId(item.id) + "  ";
        std::string partition = item.partition;
        // resize both pads and truncates: the partition column is always exactly 11 characters,
        // and a longer name is cut.
        partition.resize(11, ' ');
        line += partition;
        std::string kinds = Join(item.leafKinds, [](uint8_t kind) { return hvl::KindText(kind); });
        // The column is at least 27 wide and always ends in a space. A longer list pushes the
        // later columns right instead of being cut: 30 characters become 31.
        kinds.resize(std::max<std::size_t>(kinds.size() + 1, 27), ' ');
        line += kinds;
        std::string settings = Join(item.settings, [](uint32_t s) { return "s" + std::to_string(s); });
        // Dependencies that are neither settings nor strings go into the settings column, each in
        // brackets after the settings.
        for (const std::string& other : item.other) settings += " [" + other + "]";
        settings.resize(std::max<std::size_t>(settings.size() + 1, 15), ' ');
        line += settings;
        line += Join(item.strings, [](uint32_t s) { return std::to_string(s); });
        out << line << '\n';
    }
    // The noun is singular only for exactly one item.
    out << items.size() << " item" << (items.size() == 1 ? "" : "s") << '\n';
    return kExitOk;
}

}  // namespace hvldb
