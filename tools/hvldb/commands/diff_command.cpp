// diff_command.cpp - `hvldb diff`.
#include "diff_command.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "build_models.h"
#include "count_text.h"
#include "image/builtin_image.h"
#include "json_output.h"
#include "printable_text.h"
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

// One request whose two answers differ; the assignment is moved in from the request that was
// asked.
struct AnswerPair {
    Assignment assignment;
    Answer before;
    Answer after;
};

// The answer as a sweep line shows it: result, and for RESULT_OK size and value.
std::string AnswerText(const Answer& answer) {
    // A failed result shows its name alone; size and value appear only for RESULT_OK.
    std::string text = ResultName(answer.result);
    if (answer.result == RESULT_OK) {
        text += ' ' + std::to_string(answer.size) + ' ' + SummarizeValue(DecodeValue(answer.shape, answer.bytes));
    }
    return text;
}

nlohmann::ordered_json AnswerJson(const Answer& answer) {
    // The numeric code sits beside the name; value is null unless the result is RESULT_OK.
    return {{"result", ResultName(answer.result)},
            {"code", answer.result},
            {"size", answer.size},
            {"value", answer.result == RESULT_OK ? ValueToJson(DecodeValue(answer.shape, answer.bytes))
                                                 : nlohmann::ordered_json()}};
}

// The shape is not compared: two answers with equal result, size and bytes count as the same.
bool SameAnswer(const Answer& a, const Answer& b) {
    return a.result == b.result && a.size == b.size && a.bytes == b.bytes;
}

// The item a difference belongs to, as the output names it.
struct ItemName {
    const PartitionInfo* partition;
    uint16_t id;
};

// One item's differing answers as one element of the --json array.
nlohmann::ordered_json DifferencesJson(const ItemName& item, std::size_t asked, const std::vector<AnswerPair>& pairs) {
    auto differences = nlohmann::ordered_json::array();
    for (const AnswerPair& pair : pairs) {
        auto settings = nlohmann::ordered_json::object();
        // JSON keys must be text, so setting 4 is written as "4", the same form the sweep lines
        // use.
        for (const auto& [index, v] : pair.assignment.settings) settings[std::to_string(index)] = v;
        auto strings = nlohmann::ordered_json::object();
        for (const auto& [index, v] : pair.assignment.strings) strings[std::to_string(index)] = v;
        differences.push_back({{"settings", settings}, {"strings", strings}, {"old", AnswerJson(pair.before)},
                               {"new", AnswerJson(pair.after)}});
    }
    // answers is the number of requests asked of this item, not only those that differ.
    return {{"partition", item.partition->name}, {"item", HexId(item.id)}, {"answers", asked},
            {"differences", differences}};
}

void PrintDifferences(std::ostream& out, const ItemName& item, std::size_t asked,
                      const std::vector<AnswerPair>& pairs) {
    out << item.partition->name << ' ' << HexId(item.id) << ": " << DifferText(pairs.size(), asked) << " (old -> new)\n";
    for (const AnswerPair& pair : pairs) {
        out << "  " << ArgumentsText(pair.assignment) << ": " << AnswerText(pair.before) << " -> "
            << AnswerText(pair.after) << '\n';
    }
}

// Whether size can be an answer of shape; a layout record keeps its size.
bool FitsShape(AnswerShape shape, uint32_t size, uint32_t oldSize) {
    // Numbers need whole 4-byte elements, Text whole 2-byte units and Choices whole ChoiceEntry
    // records, while a layout must keep its old size; an OK Numbers answer of 6 bytes therefore
    // fails.
    switch (shape) {
        case AnswerShape::Numbers: return size % 4 == 0;
        case AnswerShape::Text: return size % 2 == 0;
        case AnswerShape::Choices: return size % sizeof(ChoiceEntry) == 0;
        case AnswerShape::Layout: return size == oldSize;
        default: return true;
    }
}

// The results that mean a call failed; RESULT_OK and RESULT_NO_VALUE are not among them.
bool Fails(int32_t result) {
    return result == RESULT_NO_ITEM || result == RESULT_ERROR || result == RESULT_BAD_SETTINGS ||
           result == RESULT_NO_STRING || result == RESULT_NO_TARGET;
}

}  // namespace

// The first rule that matches wins: NO_ITEM to OK is Additive, OK to ERROR is Interface, OK 8
// bytes to OK 6 bytes of Numbers is Interface, OK 12 bytes to OK 12 other bytes is Content, and OK
// to NO_VALUE falls through to Content.
ChangeClass ClassifyChange(const Answer& before, const Answer& after) {
    if (SameAnswer(before, after)) return ChangeClass::None;
    const bool hadNone = before.result == RESULT_NO_VALUE || before.result == RESULT_NO_ITEM;
    if (hadNone && (after.result == RESULT_OK || after.result == RESULT_NO_VALUE)) return ChangeClass::Additive;
    // A failure that turns into another failure is Interface too; the same failure with other size
    // or bytes falls through to Content.
    if (Fails(after.result) && after.result != before.result) return ChangeClass::Interface;
    if (before.result == RESULT_OK && after.result == RESULT_OK &&
        !FitsShape(after.shape, after.size, before.size)) {
        return ChangeClass::Interface;
    }
    return ChangeClass::Content;
}

const char* ChangeClassName(ChangeClass change) {
    switch (change) {
        case ChangeClass::None: return "none";
        case ChangeClass::Additive: return "additive";
        case ChangeClass::Content: return "content";
        case ChangeClass::Interface: return "interface";
    }
    // Reached only by a value outside the enumerators, which is classed as the highest.
    return "interface";
}

namespace {

// The requests of the models of both builds beyond this hvldb's own, by
// item; a model that cannot be learnt is described in *unknown.
struct OtherModels {
    // Keyed by partition and id, so the map runs in partition and id order, the order in which the
    // items only other models know are compared.
    std::map<std::pair<hvl::Partition, uint16_t>, std::vector<ModelRequest>> byItem;
    std::vector<std::string> unknown;
};

OtherModels LearnModels(const DiffOptions& options) {
    OtherModels models;
    // Both sides refer into options, which outlive this function.
    const struct {
        const char* role;
        const std::string& library;
        const std::string& hvldb;
        const char* option;
    } sides[] = {{"OLD", options.oldLibrary, options.oldHvldb, "--old-hvldb"},
                 {"NEW", options.newLibrary, options.newHvldb, "--new-hvldb"}};
    // Each hvldb once; this one's model is the built-in image's.
    std::set<std::string> learnt;
    for (const auto& side : sides) {
        // An hvldb given on the command line wins; otherwise the library's candidates are
        // searched.
        std::optional<std::string> hvldb = side.hvldb.empty() ? FindHvldbOf(side.library) : side.hvldb;
        // Skips this program, whose model is the built-in image already asked, and an hvldb
        // already read for the other side: two libraries of one build tree find the same hvldb,
        // which is run once.
        if (hvldb && (IsThisProgram(*hvldb) || !learnt.insert(CanonicalPath(*hvldb)).second)) continue;
        std::string why;
        std::vector<ModelRequest> requests;
        if (!hvldb) {
            why = "found no hvldb of its build (looked for";
            // The message lists every place searched, in the order they were tried.
            for (const std::string& candidate : HvldbCandidates(side.library)) why += " " + PrintableText(candidate);
            why += ")";
        } else if (!ReadModelRequests(*hvldb, &requests, &why)) {
            // A failed read takes the same path as a missing hvldb, with why as ReadModelRequests
            // set it; its partial requests are dropped by the continue below.
            hvldb.reset();
        }
        if (!hvldb) {
            // An unknown model does not stop the comparison; the message is printed at the end and
            // forces kExitEnvironment.
            models.unknown.push_back(std::string(side.role) + "'s model is unknown: " + why +
                                     "; the items, setting values and strings only its model gives were not "
                                     "asked. Give its hvldb with " + side.option + " PATH, or run that hvldb's "
                                     "diff with the same builds");
            continue;
        }
        for (ModelRequest& request : requests) {
            // The two sides' requests for one item are simply joined; repeats are dropped later by
            // the seen set in compare.
            models.byItem[{request.partition->partition, request.id}].push_back(std::move(request));
        }
    }
    return models;
}

}  // namespace

int RunDiffCommand(const DiffOptions& options, std::ostream& out, std::ostream& err) {
    LoadedLibrary before;
    LoadedLibrary after;
    std::string error;
    // The || stops at the first failure, so error always describes the library that failed and the
    // new one is not loaded when the old one fails.
    if (!before.Load(options.oldLibrary, &error) || !after.Load(options.newLibrary, &error)) {
        err << "hvldb diff: " << error << '\n';
        return kExitEnvironment;
    }
    // The loaded builds show nothing but their entry points: the requests are
    // those this hvldb's built-in image tells apart, and those of each
    // build's own model, learnt from the hvldb built with it.
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    OtherModels models = LearnModels(options);
    auto json = nlohmann::ordered_json::array();
    std::size_t compared = 0;
    std::size_t differing = 0;
    std::size_t items = 0;
    std::map<ChangeClass, std::size_t> classes;
    // Set false once out has failed, after which no further items are compared.
    bool written = true;
    // A library that breaks the size protocol ends the comparison.
    std::optional<std::string> fault;
    // Asks one item every request of the built-in model (through visit) and
    // of the other models that the built-in one does not ask.
    const auto compare = [&](const ItemName& item, const std::function<void(const std::function<void(Assignment&)>&)>&
                                                       builtinRequests) {
        std::vector<AnswerPair> pairs;
        std::size_t asked = 0;
        std::set<std::string> seen;
        const auto ask = [&](Assignment& assignment) {
            // Requests are told apart by their arguments text, so one asked by both the built-in
            // and another model is asked once; after a fault every request is ignored.
            if (fault || !seen.insert(ArgumentsText(assignment)).second) return;
            // One record is built and handed to both libraries, so both see the very same
            // arguments.
            const OwnedRequest request(SweepRequestArgs(assignment));
            Answer a = RunQuery(*item.partition, item.id, *request.record(), before.entryPoints());
            Answer b = RunQuery(*item.partition, item.id, *request.record(), after.entryPoints());
            // The old library's fault is checked first and wins; a faulty pair is neither counted
            // nor compared.
            fault = ProtocolFault(a, before.entryPoints());
            if (!fault) fault = ProtocolFault(b, after.entryPoints());
            if (fault) return;
            ++asked;
            const ChangeClass change = ClassifyChange(a, b);
            if (change != ChangeClass::None) {
                ++classes[change];
                pairs.push_back({std::move(assignment), std::move(a), std::move(b)});
            }
        };
        builtinRequests(ask);
        const auto others = models.byItem.find({item.partition->partition, item.id});
        if (others != models.byItem.end()) {
            // The item's other-model requests follow the built-in ones; the entry is then erased
            // so the closing loop does not ask this item again.
            for (ModelRequest& request : others->second) ask(request.assignment);
            models.byItem.erase(others);
        }
        // An item whose requests met a fault adds nothing to the totals.
        if (fault) return;
        compared += asked;
        if (pairs.empty()) return;
        ++items;
        differing += pairs.size();
        // With classify only the counts are kept; no item is printed.
        if (options.classify) return;
        if (options.json) {
            // JSON items are collected and written in one array at the end.
            json.push_back(DifferencesJson(item, asked, pairs));
            return;
        }
        PrintDifferences(out, item, asked, pairs);
        written = written && static_cast<bool>(out);
    };
    for (const SweepItem& item : SweepItems(image)) {
        compare({item.partition, item.id}, [&](const std::function<void(Assignment&)>& ask) {
            ForEachSweepAssignment(image, item, [&](Assignment& assignment) {
                ask(assignment);
                // Returning false ends the sweep walk as soon as a fault is seen.
                return !fault;
            });
        });
        if (!written || fault) break;
    }
    // The items only the other models know, in partition and id order.
    while (written && !fault && !models.byItem.empty()) {
        const ModelRequest& first = models.byItem.begin()->second.front();
        compare({first.partition, first.id}, [](const std::function<void(Assignment&)>&) {});
    }
    // On a fault no totals or JSON are written.
    if (fault) {
        err << "hvldb diff: " << *fault << '\n';
        return kExitEnvironment;
    }
    // With classify as well, the array is empty, since compare returns before adding items.
    if (options.json) WriteJson(out, json);
    if (options.classify) {
        ChangeClass overall = ChangeClass::None;
        // The highest class seen, by enum order None < Additive < Content < Interface; with no
        // differences it stays None, and operator[] below gives 0 for an absent class.
        for (const auto& [change, count] : classes) overall = std::max(overall, change);
        out << ChangeClassName(overall) << ": " << DifferText(differing, compared) << ", in "
            << CountOf(items, "item") << " (additive " << classes[ChangeClass::Additive]
            << ", content " << classes[ChangeClass::Content] << ", interface " << classes[ChangeClass::Interface]
            << ")\n";
    }
    for (const std::string& unknown : models.unknown) err << "hvldb diff: " << unknown << '\n';
    // An unknown model outranks any difference: exit 3 even when answers differ.
    if (!models.unknown.empty()) return kExitEnvironment;
    if (differing == 0) return kExitOk;
    if (!options.classify) {
        // The classify line already carries these counts, so the summary goes to err only without
        // it.
        err << "hvldb diff: " << DifferText(differing, compared) << ", in " << CountOf(items, "item") << '\n';
    }
    return kExitNoAnswer;
}

}  // namespace hvldb
