// query_command.cpp - `hvldb query`.
#include "query_command.h"

#include <cstdint>

#include "json_output.h"
#include "entry_points.h"
#include "partitions.h"
#include "printable_text.h"
#include "printer_check.h"
#include "query_runner.h"
#include "request_args.h"
#include "result_names.h"
#include "value_decoder.h"
#include "value_json.h"
#include "value_text.h"

namespace hvldb {
namespace {

nlohmann::ordered_json ArgsToJson(const RequestArgs& args, const OwnedRequest& request) {
    nlohmann::ordered_json json;
    auto settings = nlohmann::ordered_json::object();
    for (const auto& [index, value] : args.settings) settings[std::to_string(index)] = value;
    auto strings = nlohmann::ordered_json::object();
    for (const auto& [index, text] : args.strings) strings[std::to_string(index)] = text;
    json["settingCount"] = request.settingCount();
    json["settings"] = settings;
    json["strings"] = strings;
    json["printer"] = args.printerName.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(args.printerName);
    return json;
}

}  // namespace

int RunQueryCommand(const QueryOptions& options, std::ostream& out, std::ostream& err) {
    const PartitionInfo* partition = FindPartition(options.partition);
    if (partition == nullptr) {
        err << "hvldb query: unknown partition '" << PrintableText(options.partition) << "' (expected one of "
            << PartitionNames() << ")\n";
        return kExitUsage;
    }
    const auto id = ParseItemId(options.item);
    if (!id) {
        err << "hvldb query: malformed item id '" << PrintableText(options.item)
            << "' (expected a number from 0 to 0xFFFF, decimal or 0x-hex)\n";
        return kExitUsage;
    }
    if (*id < partition->lowest || *id > partition->highest) {
        const PartitionInfo* owner = PartitionOf(*id);
        err << "hvldb query: item " << HexId(*id) << " is outside the " << partition->name << " partition ("
            << HexId(partition->lowest) << "-" << HexId(partition->highest) << ")";
        if (owner != nullptr) {
            err << "; it belongs to " << owner->name;
        } else if (hvl::IsInternalId(*id)) {
            err << "; ids " << HexId(hvl::kFirstInternalId) << "-" << HexId(hvl::kLastInternalId)
                << " are internal and answered by no entry point";
        }
        err << '\n';
        return kExitUsage;
    }
    RequestArgs args;
    args.settingCount = options.settingCount;
    args.printerName = options.printer;
    for (const std::string& text : options.settings) {
        if (auto error = AddSetting(args, text)) {
            err << "hvldb query: " << *error << '\n';
            return kExitUsage;
        }
    }
    for (const std::string& text : options.strings) {
        if (auto error = AddString(args, text)) {
            err << "hvldb query: " << *error << '\n';
            return kExitUsage;
        }
    }
    if (auto error = CheckRequestArgs(args)) {
        err << "hvldb query: " << *error << '\n';
        return kExitUsage;
    }
    if (!args.printerName.empty()) {
        const PrinterNameCheck printer = CheckPrinterName(args.printerName);
        if (printer.error) {
            err << "hvldb query: " << *printer.error << '\n';
            return kExitUsage;
        }
        if (printer.warning) err << "hvldb query: warning: " << *printer.warning << '\n';
    }
    LoadedLibrary library;
    if (!options.library.empty()) {
        std::string error;
        if (!library.Load(options.library, &error)) {
            err << "hvldb query: " << error << '\n';
            return kExitEnvironment;
        }
    }
    const EntryPoints& via = options.library.empty() ? BuiltinEntryPoints() : library.entryPoints();

    const OwnedRequest request(args);
    const Answer answer = RunQuery(*partition, *id, *request.record(), via);
    const int exitCode = answer.result == RESULT_OK ? kExitOk : kExitNoAnswer;
    const DecodedValue value = DecodeValue(answer.shape, answer.bytes);

    if (options.json) {
        nlohmann::ordered_json json;
        json["partition"] = partition->name;
        json["item"] = HexId(*id);
        json["request"] = ArgsToJson(args, request);
        json["result"] = ResultName(answer.result);
        json["code"] = answer.result;
        json["size"] = answer.size;
        json["value"] = answer.result == RESULT_OK ? ValueToJson(value) : nlohmann::ordered_json();
        WriteJson(out, json);
        return exitCode;
    }
    out << partition->name << ' ' << HexId(*id) << ": " << ResultName(answer.result) << " (" << answer.result
        << ")";
    if (answer.result != RESULT_OK) {
        out << ", " << ResultMeaning(answer.result) << '\n';
        return exitCode;
    }
    out << ", " << answer.size << " byte" << (answer.size == 1 ? "" : "s") << '\n';
    PrintValue(out, value, "  ");
    return exitCode;
}

}  // namespace hvldb
