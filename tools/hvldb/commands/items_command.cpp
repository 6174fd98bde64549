// items_command.cpp - `hvldb items`.
#include "items_command.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "image/builtin_image.h"
#include "item_descriptions.h"
#include "item_listing.h"
#include "json_output.h"
#include "partitions.h"
#include "printable_text.h"
#include "result_names.h"
#include "verifier/image_verifier.h"

namespace hvldb {
namespace {

// An empty set gives "-", so a table cell is never blank and the columns stay readable.
template <typename Set, typename Format>
std::string Join(const Set& values, Format format) {
    std::string text;
    for (const auto& value : values) {
        if (!text.empty()) text += ' ';
        text += format(value);
    }
    return text.empty() ? "-" : text;
}

// Must match the seven cells that RowOf builds and the seven headings in RunItemsCommand.
constexpr std::size_t kColumns = 7;
using Row = std::array<std::string, kColumns>;

// The model's description of an item of the built-in image, "-" for none.
std::string DescriptionText(uint16_t id) {
    const auto* description = DescriptionOf(hvl::BuiltinImage(), id);
    return description != nullptr ? description->text : "-";
}

Row RowOf(const ListedItem& item) {
    const ItemSummary& summary = item.summary;
    // Numbered settings come first, then each other dependency in brackets: settings {4, 7} with
    // other "x" give "s4 s7 [x]"; with no settings the cell reads "- [x]".
    std::string settings = Join(summary.settings, [](uint32_t s) { return "s" + std::to_string(s); });
    for (const std::string& other : summary.other) settings += " [" + other + "]";
    return {HexId(summary.id),
            summary.partition,
            AnswerText(item),
            Join(summary.leafKinds, [](uint8_t kind) { return hvl::KindText(kind); }),
            settings,
            Join(summary.strings, [](uint32_t s) { return "t" + std::to_string(s); }),
            DescriptionText(summary.id)};
}

// Each column as wide as its widest cell, two spaces apart; the last unpadded.
void PrintTable(std::ostream& out, const std::vector<Row>& rows) {
    // The first pass takes each column's widest cell over all rows, heading included. The second
    // pads every cell but the last to that width plus two spaces, so a 4-character cell in a
    // 6-wide column gets 4 spaces.
    std::array<std::size_t, kColumns> width{};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], row[c].size());
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            line += row[c];
            if (c + 1 < kColumns) line += std::string(width[c] - row[c].size() + 2, ' ');
        }
        out << line << '\n';
    }
}

nlohmann::ordered_json ItemJson(const ListedItem& item) {
    const ItemSummary& summary = item.summary;
    auto kinds = nlohmann::ordered_json::array();
    for (const uint8_t kind : summary.leafKinds) kinds.push_back(hvl::KindText(kind));
    // ordered_json keeps the keys in this order. root is null for an item that is not indexed, and
    // answer always holds the kind's name.
    nlohmann::ordered_json json = {
        {"item", HexId(summary.id)},     {"partition", summary.partition},
        {"root", item.indexed ? nlohmann::ordered_json(summary.root) : nlohmann::ordered_json()},
        {"leafKinds", kinds},            {"settings", summary.settings},
        {"strings", summary.strings},    {"other", summary.other},
        {"answer", AnswerKindName(item.answer)}};
    // These keys appear only when they apply: members for bundles, listSetting when one is set,
    // and defaultPair when it is not 0.
    if (item.answer == AnswerKind::Bundle) json["members"] = item.members;
    if (item.listSetting) json["listSetting"] = *item.listSetting;
    if (item.defaultPair != 0) json["defaultPair"] = HexId(item.defaultPair);
    // Looked up again rather than through DescriptionText, because JSON needs null for a missing
    // description where the table shows "-".
    const auto* description = DescriptionOf(hvl::BuiltinImage(), summary.id);
    json["description"] = description != nullptr ? nlohmann::ordered_json(description->text) : nlohmann::ordered_json();
    json["answerType"] = description != nullptr ? nlohmann::ordered_json(hvl::imagegen::AnswerName(description->form))
                                                : nlohmann::ordered_json();
    json["settingsNeeded"] = item.settingsNeeded;
    return json;
}

// The number of items of each partition, in the partitions' order.
std::vector<std::pair<std::string, std::size_t>> Counts(const std::vector<ListedItem>& items) {
    std::vector<std::pair<std::string, std::size_t>> counts;
    // The fixed order sets the output order. A partition with no items is left out, so an empty
    // list gives no counts, and an item whose partition is not named here is never counted.
    for (const std::string name : {"root", "drv", "lm", "mnt", "pa", "sm", "internal"}) {
        const auto count = static_cast<std::size_t>(std::count_if(
            items.begin(), items.end(), [&](const ListedItem& item) { return item.summary.partition == name; }));
        if (count > 0) counts.emplace_back(name, count);
    }
    return counts;
}

// "140 items a caller can ask: root 26, drv 65, ..." or, with the internal
// items, "152 items, 140 a caller can ask and 12 internal: ...": what the
// number counts, so that it is not taken for the index's entries, which
// 'hvldb check' counts.
std::string CountsText(const std::vector<ListedItem>& items) {
    // Internal items are counted apart. With none of them, the wording drops "internal": one root
    // item reads "1 item a caller can ask: root 1".
    const auto internal = static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [](const ListedItem& item) { return item.summary.partition == "internal"; }));
    std::string text = std::to_string(items.size()) + " item" + (items.size() == 1 ? "" : "s");
    text += internal == 0 ? std::string(" a caller can ask")
                          : ", " + std::to_string(items.size() - internal) + " a caller can ask and " +
                                std::to_string(internal) + " internal";
    std::string parts;
    for (const auto& [name, count] : Counts(items)) {
        parts += (parts.empty() ? ": " : ", ") + name + " " + std::to_string(count);
    }
    return text + parts;
}

}  // namespace

int RunItemsCommand(const ItemsOptions& options, std::ostream& out, std::ostream& err) {
    std::string wanted = options.partition;
    // The partition name is matched case-insensitively, while the error message echoes the text as
    // given, made printable.
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "internal" is accepted even though FindPartition does not know it, and an empty name means
    // every partition.
    if (!wanted.empty() && wanted != "internal" && FindPartition(wanted) == nullptr) {
        err << "hvldb items: unknown partition '" << PrintableText(options.partition) << "' (expected one of "
            << PartitionNames() << ", internal)\n";
        return kExitUsage;
    }
    // Internal items are listed with --all or when their partition is asked for; the erase that
    // follows keeps only the wanted partition.
    std::vector<ListedItem> items = ListItems(hvl::BuiltinImage(), options.all || wanted == "internal");
    std::erase_if(items, [&](const ListedItem& item) { return !wanted.empty() && item.summary.partition != wanted; });

    // --summary prints only the counts, as text or as {"items": n, "partitions": {...}}, and
    // writes nothing to err.
    if (options.summary) {
        if (!options.json) {
            out << CountsText(items) << '\n';
            return kExitOk;
        }
        auto partitions = nlohmann::ordered_json::object();
        for (const auto& [name, count] : Counts(items)) partitions[name] = count;
        WriteJson(out, {{"items", items.size()}, {"partitions", partitions}});
        return kExitOk;
    }
    if (options.json) {
        auto json = nlohmann::ordered_json::array();
        for (const ListedItem& item : items) json.push_back(ItemJson(item));
        WriteJson(out, json);
    } else {
        // The heading is the first row, so its cells count toward the column widths.
        std::vector<Row> rows{{"item", "partition", "answered by", "leaf kinds", "settings read", "strings read", "description"}};
        for (const ListedItem& item : items) rows.push_back(RowOf(item));
        PrintTable(out, rows);
    }
    // The counts stay off the output, so that it holds only the list.
    err << CountsText(items) << '\n';
    return kExitOk;
}

}  // namespace hvldb
