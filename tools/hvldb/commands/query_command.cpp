// query_command.cpp - `hvldb query`.
#include "query_command.h"

#include <cstdint>
#include <optional>
#include <string>

#include "image/builtin_image.h"
#include "json_output.h"
#include "entry_points.h"
#include "partitions.h"
#include "printable_text.h"
#include "printer_check.h"
#include "query_runner.h"
#include "request_args.h"
#include "result_names.h"
#include "settings_needed.h"
#include "value_decoder.h"
#include "value_json.h"
#include "value_text.h"

namespace hvldb {
namespace {

// Builds the "request" member of the JSON answer, with settings and strings as objects keyed by
// the index written in decimal, since JSON keys are text: setting 3 = 7 becomes "3": 7.
nlohmann::ordered_json ArgsToJson(const RequestArgs& args, const OwnedRequest& request) {
    nlohmann::ordered_json json;
    auto settings = nlohmann::ordered_json::object();
    for (const auto& [index, value] : args.settings) settings[std::to_string(index)] = value;
    auto strings = nlohmann::ordered_json::object();
    for (const auto& [index, text] : args.strings) strings[std::to_string(index)] = text;
    // Taken from the built request rather than from the options, so it is the count the request
    // actually carries even when --settings-count was left out.
    json["settingCount"] = request.settingCount();
    json["settings"] = settings;
    json["strings"] = strings;
    // No --printer leaves the name empty, which is written as null rather than as an empty string.
    json["printer"] = args.printerName.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(args.printerName);
    return json;
}

// The partition and the item id of the command line; the exit code of a
// usage error (with its message) when they do not name a public item.
int CheckItem(const QueryOptions& options, std::ostream& err, const PartitionInfo** partition, uint16_t* item) {
    *partition = FindPartition(options.partition);
    // An unknown partition is a usage error whose message lists the names that would have been
    // accepted.
    if (*partition == nullptr) {
        err << "hvldb query: unknown partition '" << PrintableText(options.partition) << "' (expected one of "
            << PartitionNames() << ")\n";
        return kExitUsage;
    }
    const auto id = ParseItemId(options.item);
    if (!id) {
        err << "hvldb query: " << MalformedItemId(options.item) << '\n';
        return kExitUsage;
    }
    // The partition's bounds are inclusive; an id outside them is refused, with a hint naming the
    // partition that does own it, or saying that the id is internal when no partition does.
    if (*id < (*partition)->lowest || *id > (*partition)->highest) {
        const PartitionInfo* owner = PartitionOf(*id);
        err << "hvldb query: item " << HexId(*id) << " is outside the " << (*partition)->name << " partition ("
            << HexId((*partition)->lowest) << "-" << HexId((*partition)->highest) << ")";
        if (owner != nullptr) {
            err << "; it belongs to " << owner->name;
        } else if (hvl::IsInternalId(*id)) {
            err << "; ids " << HexId(hvl::kFirstInternalId) << "-" << HexId(hvl::kLastInternalId)
                << " are internal and answered by no entry point";
        }
        err << '\n';
        return kExitUsage;
    }
    *item = *id;
    return kExitOk;
}

// The request of the command line's settings, strings and printer; the exit
// code of a usage error (with its message) when one of them is refused.
int BuildRequestArgs(const QueryOptions& options, std::ostream& err, RequestArgs* args) {
    // Copied as given, possibly unset; the count the request ends up carrying is left to the
    // request built from these arguments.
    args->settingCount = options.settingCount;
    // An empty name names no printer anywhere, and asking without printer
    // data is what leaving the option out says.
    if (options.printer && options.printer->empty()) {
        err << "hvldb query: --printer needs a name: an empty name names no printer (leave the option out to ask "
               "without printer data)\n";
        return kExitUsage;
    }
    // Only reached when a given name is non-empty, so an empty printerName here always means the
    // option was left out: ask without printer data.
    args->printerName = options.printer.value_or("");
    std::optional<std::string> error;
    // Only the first refusal is kept: once error is set, later settings and strings are not added,
    // and CheckRequestArgs runs only when every one was accepted.
    for (const std::string& text : options.settings) {
        if (!error) error = AddSetting(*args, text);
    }
    for (const std::string& text : options.strings) {
        if (!error) error = AddString(*args, text);
    }
    if (!error) error = CheckRequestArgs(*args);
    if (error) {
        err << "hvldb query: " << *error << '\n';
        return kExitUsage;
    }
    // The printer check has three outcomes: a malformed name is a usage error, a refused one is an
    // environment error, and a warning is printed while the query goes on.
    if (!args->printerName.empty()) {
        const PrinterNameCheck printer = CheckPrinterName(args->printerName);
        if (printer.error) {
            err << "hvldb query: " << *printer.error << '\n';
            return kExitUsage;
        }
        if (printer.refused) {
            err << "hvldb query: " << *printer.refused << '\n';
            return kExitEnvironment;
        }
        if (printer.warning) err << "hvldb query: warning: " << *printer.warning << '\n';
    }
    return kExitOk;
}

// How many settings the item needs and the request carries, for an answer
// of the built-in library; empty for a library loaded at run time, which
// may need others.
std::string SettingsHint(const QueryOptions& options, uint16_t id, const OwnedRequest& request) {
    // A library loaded at run time may need other settings than the built-in image says, so no
    // count is offered.
    if (!options.library.empty()) return {};
    const std::optional<uint32_t> needed = SettingsNeededOf(hvl::BuiltinImage(), id);
    if (!needed) return {};
    const uint32_t carried = request.record()->settingCount;
    // For example, an item needing 1 setting with none carried gives "needs 1 setting, the request
    // carries 0 (use -s INDEX=VALUE or --settings-count 1)".
    return "settings missing or too few: " + HexId(id) + " needs " + std::to_string(*needed) + " setting" +
           (*needed == 1 ? "" : "s") + ", the request carries " + std::to_string(carried) +
           " (use -s INDEX=VALUE or --settings-count " + std::to_string(*needed) + ")";
}

void PrintAnswer(std::ostream& out, const PartitionInfo& partition, uint16_t id, const Answer& answer,
                 const DecodedValue& value, const std::string& settingsHint) {
    out << partition.name << ' ' << HexId(id) << ": " << ResultName(answer.result) << " (" << answer.result << ")";
    if (answer.result != RESULT_OK) {
        // The settings hint replaces the result's general meaning only for RESULT_BAD_SETTINGS and
        // only when one could be made.
        const bool hinted = answer.result == RESULT_BAD_SETTINGS && !settingsHint.empty();
        out << ", " << (hinted ? settingsHint : std::string(ResultMeaning(answer.result))) << '\n';
        return;
    }
    // Only a successful answer gets its size, in singular or plural, and its decoded value,
    // indented by two spaces.
    out << ", " << answer.size << " byte" << (answer.size == 1 ? "" : "s") << '\n';
    PrintValue(out, value, "  ");
}

void WriteAnswerJson(std::ostream& out, const PartitionInfo& partition, uint16_t id, const RequestArgs& args,
                     const OwnedRequest& request, const Answer& answer, const DecodedValue& value) {
    nlohmann::ordered_json json;
    json["partition"] = partition.name;
    json["item"] = HexId(id);
    json["request"] = ArgsToJson(args, request);
    json["result"] = ResultName(answer.result);
    json["code"] = answer.result;
    json["size"] = answer.size;
    // The code and size are written for every result, but the value only for RESULT_OK; any other
    // result gets null.
    json["value"] = answer.result == RESULT_OK ? ValueToJson(value) : nlohmann::ordered_json();
    WriteJson(out, json);
}

}  // namespace

std::optional<std::string> MissingPartitionMessage(const QueryOptions& options) {
    // Only a command line with no item whose partition text parses as an item id gets the message.
    if (!options.item.empty() || !ParseItemId(options.partition)) return std::nullopt;
    return "hvldb query: missing PARTITION: '" + PrintableText(options.partition) +
           "' is an item id, and the partition comes before it, e.g. hvldb query root 0x0002 (see 'hvldb query "
           "--help')";
}

int RunQueryCommand(const QueryOptions& options, std::ostream& out, std::ostream& err) {
    const PartitionInfo* partition = nullptr;
    uint16_t id = 0;
    RequestArgs args;
    // The item and the arguments are checked before any library is chosen, so usage errors come
    // out before a library is loaded.
    if (const int refused = CheckItem(options, err, &partition, &id); refused != kExitOk) return refused;
    if (const int refused = BuildRequestArgs(options, err, &args); refused != kExitOk) return refused;
    LoadedLibrary library;
    std::string error;
    // Picks the library at options.library, loaded into the LoadedLibrary declared above, or the
    // built-in copy when the path is empty; null, with error filled, when neither can be used.
    const EntryPoints* via = ChooseEntryPoints(options.library, library, &error);
    if (via == nullptr) {
        err << "hvldb query: " << error << '\n';
        return kExitEnvironment;
    }

    const OwnedRequest request(args);
    const Answer answer = RunQuery(*partition, id, *request.record(), *via);
    // A protocol fault is checked before anything is decoded, and it ends the command as an
    // environment error with nothing written to out.
    if (const auto fault = ProtocolFault(answer, *via)) {
        err << "hvldb query: " << *fault << '\n';
        return kExitEnvironment;
    }
    // Decoded whatever the result; both outputs only show the value of a RESULT_OK answer.
    const DecodedValue value = DecodeValue(answer.shape, answer.bytes);
    if (options.json) {
        WriteAnswerJson(out, *partition, id, args, request, answer, value);
    } else {
        PrintAnswer(out, *partition, id, answer, value, SettingsHint(options, id, request));
    }
    // The answer is printed either way, but any result other than RESULT_OK still exits with
    // kExitNoAnswer.
    return answer.result == RESULT_OK ? kExitOk : kExitNoAnswer;
}

}  // namespace hvldb
