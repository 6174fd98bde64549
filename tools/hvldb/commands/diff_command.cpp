// diff_command.cpp - `hvldb diff`.
#include "diff_command.h"

#include <optional>
#include <string>
#include <vector>

#include "count_text.h"
#include "image/builtin_image.h"
#include "json_output.h"
#include "result_names.h"
#include "sweep_answers.h"
#include "value_json.h"
#include "value_text.h"

namespace hvldb {
namespace {

// "1 of 4 answers differs", "2 of 2 answers differ": the noun agrees with
// the whole, the verb with the part.
std::string DifferText(std::size_t differing, std::size_t asked) {
    return std::to_string(differing) + " of " + CountOf(asked, "answer") + (differing == 1 ? " differs" : " differ");
}

struct AnswerPair {
    Assignment assignment;
    Answer before;
    Answer after;
};

// The answer as a sweep line shows it: result, and for RESULT_OK size and value.
std::string AnswerText(const Answer& answer) {
    std::string text = ResultName(answer.result);
    if (answer.result == RESULT_OK) {
        text += ' ' + std::to_string(answer.size) + ' ' + SummarizeValue(DecodeValue(answer.shape, answer.bytes));
    }
    return text;
}

nlohmann::ordered_json AnswerJson(const Answer& answer) {
    return {{"result", ResultName(answer.result)},
            {"code", answer.result},
            {"size", answer.size},
            {"value", answer.result == RESULT_OK ? ValueToJson(DecodeValue(answer.shape, answer.bytes))
                                                 : nlohmann::ordered_json()}};
}

bool SameAnswer(const Answer& a, const Answer& b) {
    return a.result == b.result && a.size == b.size && a.bytes == b.bytes;
}

// One item's differing answers as one element of the --json array.
nlohmann::ordered_json DifferencesJson(const SweepItem& item, std::size_t asked, const std::vector<AnswerPair>& pairs) {
    auto differences = nlohmann::ordered_json::array();
    for (const AnswerPair& pair : pairs) {
        auto settings = nlohmann::ordered_json::object();
        for (const auto& [index, v] : pair.assignment.settings) settings[std::to_string(index)] = v;
        auto strings = nlohmann::ordered_json::object();
        for (const auto& [index, v] : pair.assignment.strings) strings[std::to_string(index)] = v;
        differences.push_back({{"settings", settings}, {"strings", strings}, {"old", AnswerJson(pair.before)},
                               {"new", AnswerJson(pair.after)}});
    }
    return {{"partition", item.partition->name}, {"item", HexId(item.id)}, {"answers", asked},
            {"differences", differences}};
}

void PrintDifferences(std::ostream& out, const SweepItem& item, std::size_t asked,
                      const std::vector<AnswerPair>& pairs) {
    out << item.partition->name << ' ' << HexId(item.id) << ": " << DifferText(pairs.size(), asked) << " (old -> new)\n";
    for (const AnswerPair& pair : pairs) {
        out << "  " << ArgumentsText(pair.assignment) << ": " << AnswerText(pair.before) << " -> "
            << AnswerText(pair.after) << '\n';
    }
}

}  // namespace

int RunDiffCommand(const DiffOptions& options, std::ostream& out, std::ostream& err) {
    LoadedLibrary before;
    LoadedLibrary after;
    std::string error;
    if (!before.Load(options.oldLibrary, &error) || !after.Load(options.newLibrary, &error)) {
        err << "hvldb diff: " << error << '\n';
        return kExitEnvironment;
    }
    // The loaded builds show nothing but their entry points, so the requests
    // are those the built-in image's trees tell apart.
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    auto json = nlohmann::ordered_json::array();
    std::size_t compared = 0;
    std::size_t differing = 0;
    std::size_t items = 0;
    std::optional<std::string> fault;
    for (const SweepItem& item : SweepItems(image)) {
        std::vector<AnswerPair> pairs;
        std::size_t asked = 0;
        ForEachSweepAssignment(image, item, [&](Assignment& assignment) {
            const OwnedRequest request(SweepRequestArgs(assignment));
            Answer a = RunQuery(*item.partition, item.id, *request.record(), before.entryPoints());
            Answer b = RunQuery(*item.partition, item.id, *request.record(), after.entryPoints());
            fault = ProtocolFault(a, before.entryPoints());
            if (!fault) fault = ProtocolFault(b, after.entryPoints());
            if (fault) return false;
            ++asked;
            if (!SameAnswer(a, b)) pairs.push_back({std::move(assignment), std::move(a), std::move(b)});
            return true;
        });
        if (fault) {
            err << "hvldb diff: " << *fault << '\n';
            return kExitEnvironment;
        }
        compared += asked;
        if (pairs.empty()) continue;
        ++items;
        differing += pairs.size();
        if (options.json) {
            json.push_back(DifferencesJson(item, asked, pairs));
            continue;
        }
        PrintDifferences(out, item, asked, pairs);
        if (!out) break;
    }
    if (options.json) WriteJson(out, json);
    if (differing == 0) return kExitOk;
    err << "hvldb diff: " << DifferText(differing, compared) << ", in " << CountOf(items, "item") << '\n';
    return kExitNoAnswer;
}

}  // namespace hvldb
