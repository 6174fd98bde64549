// sweep_command.cpp - `hvldb sweep`.
#include "sweep_command.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "image/builtin_image.h"
#include "json_output.h"
#include "partitions.h"
#include "printable_text.h"
#include "result_names.h"
#include "sweep_answers.h"
#include "value_json.h"

namespace hvldb {
namespace {

// Returns the settings object and fills *strings with the strings, both keyed by the index written
// in decimal, as the JSON of query writes them.
nlohmann::ordered_json ArgumentsJson(const Assignment& assignment, nlohmann::ordered_json* strings) {
    auto settings = nlohmann::ordered_json::object();
    for (const auto& [index, v] : assignment.settings) settings[std::to_string(index)] = v;
    *strings = nlohmann::ordered_json::object();
    for (const auto& [index, v] : assignment.strings) (*strings)[std::to_string(index)] = v;
    return settings;
}

// One line of --jsonl: the answer with its value as `query --json` gives it.
void WriteJsonLine(std::ostream& out, const SweepItem& item, const SweptAnswer& swept) {
    nlohmann::ordered_json strings;
    nlohmann::ordered_json settings = ArgumentsJson(swept.assignment, &strings);
    const nlohmann::ordered_json line = {
        {"partition", item.partition->name}, {"item", HexId(item.id)}, {"settings", std::move(settings)},
        {"strings", std::move(strings)},    {"result", ResultName(swept.answer.result)},
        {"code", swept.answer.result},      {"size", swept.answer.size},
        {"value", swept.answer.result == RESULT_OK ? ValueToJson(swept.value) : nlohmann::ordered_json()}};
    // A dump width of -1 writes the object on one line; the replace handler puts U+FFFD in place
    // of invalid UTF-8 instead of throwing, and ASCII escaping is off.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// Keeps the items named (all when none is); the exit code and its message
// when a name is no public item.
int KeepNamedItems(const std::vector<std::string>& names, std::vector<SweepItem>& items, std::ostream& err) {
    // No names keeps every item.
    if (names.empty()) return kExitOk;
    std::set<uint16_t> wanted;
    for (const std::string& text : names) {
        const auto id = ParseItemId(text);
        if (!id) {
            err << "hvldb sweep: " << MalformedItemId(text) << '\n';
            return kExitUsage;
        }
        // A well-formed id that is not a public item is refused: an internal id as a usage error,
        // any other as no answer.
        if (std::none_of(items.begin(), items.end(), [&](const SweepItem& item) { return item.id == *id; })) {
            if (hvl::IsInternalId(*id)) {
                err << "hvldb sweep: item " << HexId(*id) << " is not a public item of the database; ids "
                    << HexId(hvl::kFirstInternalId) << "-" << HexId(hvl::kLastInternalId)
                    << " are internal and answered by no entry point\n";
                return kExitUsage;
            }
            err << "hvldb sweep: item " << HexId(*id) << " is not in the database (see 'hvldb items')\n";
            return kExitNoAnswer;
        }
        wanted.insert(*id);
    }
    // Runs only after every name has been checked, so a refusal leaves items as they were; a name
    // given twice keeps its item once.
    std::erase_if(items, [&](const SweepItem& item) { return !wanted.contains(item.id); });
    return kExitOk;
}

}  // namespace

int RunSweepCommand(const SweepOptions& options, std::ostream& out, std::ostream& err) {
    // The two output forms are checked against each other before any item is read or library is
    // loaded.
    if (options.json && options.jsonl) {
        err << "hvldb sweep: --json and --jsonl exclude each other\n";
        return kExitUsage;
    }
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    std::vector<SweepItem> items = SweepItems(image);
    if (const int refused = KeepNamedItems(options.items, items, err); refused != kExitOk) return refused;
    LoadedLibrary library;
    std::string error;
    const EntryPoints* via = ChooseEntryPoints(options.library, library, &error);
    if (via == nullptr) {
        err << "hvldb sweep: " << error << '\n';
        return kExitEnvironment;
    }

    // Filled only under --json and written in one piece after the sweep, unlike --jsonl, whose
    // lines go out as each answer comes.
    auto json = nlohmann::ordered_json::array();
    std::optional<std::string> fault;
    for (const SweepItem& item : items) {
        ForEachSweptAnswer(image, item, *via, [&](SweptAnswer& swept) {
            // Set at each answer; returning false stops this item's sweep, and the check after it
            // stops the remaining items as well.
            fault = ProtocolFault(swept.answer, *via);
            if (fault) return false;
            if (options.jsonl) {
                WriteJsonLine(out, item, swept);
            } else if (!options.json) {
                out << SweepLine(item, swept) << '\n';
            } else {
                nlohmann::ordered_json strings;
                nlohmann::ordered_json settings = ArgumentsJson(swept.assignment, &strings);
                // Unlike --jsonl, an element has no numeric code, adds the value's type name, and
                // gives the value as its one-line summary rather than as structured JSON.
                json.push_back({{"partition", item.partition->name}, {"item", HexId(item.id)},
                                {"settings", std::move(settings)}, {"strings", std::move(strings)},
                                {"result", ResultName(swept.answer.result)}, {"size", swept.answer.size},
                                {"type", ShapeName(swept.value.shape)}, {"value", swept.summary}});
            }
            // A full disk or a closed pipe ends the sweep; main reports it.
            return static_cast<bool>(out);
        });
        // A failed stream also stops the items that are left, not just the current one.
        if (!out || fault) break;
    }
    if (fault) {
        err << "hvldb sweep: " << *fault << '\n';
        return kExitEnvironment;
    }
    // The array is reached only when no fault ended the sweep, so no partial array is ever written
    // after a protocol fault.
    if (options.json) WriteJson(out, json);
    return kExitOk;
}

}  // namespace hvldb
