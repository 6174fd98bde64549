// sweep_command.cpp - `hvldb sweep`.
#include "sweep_command.h"

#include <algorithm>
#include <set>

#include "image/builtin_image.h"
#include "json_output.h"
#include "partitions.h"
#include "result_names.h"
#include "sweep_answers.h"

namespace hvldb {

// Checks each requested id before printing anything. An id that does not parse, or is not public,
// ends the run with kExitUsage. The remaining items keep their sweep order. Text mode prints each
// line as it is computed, while JSON mode collects every answer and writes the array once at the
// end. The exit is kExitOk whatever results the library gave.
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
        // Filtering the full list keeps ascending id order, and asking for the same id twice
        // sweeps it once.
        std::erase_if(items, [&](const SweepItem& item) { return !wanted.contains(item.id); });
    }
    auto json = nlohmann::ordered_json::array();
    for (const SweepItem& item : items) {
        for (const SweptAnswer& swept : SweepAnswers(image, item)) {
            if (!options.json) {
                out << SweepLine(item, swept) << '\n';
                continue;
            }
            auto settings = nlohmann::ordered_json::object();
            // JSON object keys must be strings, so setting and string indexes are written as
            // decimal text.
            for (const auto& [index, v] : swept.assignment.settings) settings[std::to_string(index)] = v;
            auto strings = nlohmann::ordered_json::object();
            for (const auto& [index, v] : swept.assignment.strings) strings[std::to_string(index)] = v;
            json.push_back({{"partition", item.partition->name}, {"item", HexId(item.id)},
                            {"settings", settings}, {"strings", strings},
                            {"result", ResultName(swept.answer.result)}, {"size", swept.answer.size},
                            {"type", ShapeName(swept.value.shape)}, {"value", swept.summary}});
        }
    }
    if (options.json) WriteJson(out, json);
    return kExitOk;
}

}  // namespace hvldb
