// sweep_answers.cpp - the answers and lines of a sweep.
#include "sweep_answers.h"

#include <algorithm>

#include "printable_text.h"
#include "request/request_record.h"
#include "result_names.h"
#include "value_text.h"

namespace hvldb {
namespace {

// Every request of a sweep is a full request, so that a missing setting
// never hides an answer. Settings no case tests stay 0.
constexpr uint32_t kSweepSettingCount = hvl::kFullRequestSettings;

}  // namespace

// The setting count is the full request size, or one past the highest assigned setting index if
// that is larger. An assignment reaching index 300 therefore sends at least 301 settings.
RequestArgs SweepRequestArgs(const Assignment& assignment) {
    RequestArgs args;
    args.settings = assignment.settings;
    args.strings = assignment.strings;
    args.settingCount = std::max<uint32_t>(
        kSweepSettingCount, assignment.settings.empty() ? 0 : assignment.settings.rbegin()->first + 1);
    return args;
}

void ForEachSweptAnswer(const hvl::DatabaseImage& image, const SweepItem& item, const EntryPoints& via,
                        const std::function<bool(SweptAnswer&)>& visit) {
    ForEachSweepAssignment(image, item, [&](Assignment& assignment) {
        // A request record is built for each combination and stays alive for the RunQuery call.
        const OwnedRequest request(SweepRequestArgs(assignment));
        // The assignment is moved into the answer and the lambda does not touch it afterwards. The
        // value and summary start empty and are filled in below.
        SweptAnswer swept{std::move(assignment), RunQuery(*item.partition, item.id, *request.record(), via), {}, {}};
        swept.value = DecodeValue(swept.answer.shape, swept.answer.bytes);
        // The summary is set only for RESULT_OK, so SweepLine and the JSON output show an empty
        // value for any other result.
        if (swept.answer.result == RESULT_OK) swept.summary = SummarizeValue(swept.value);
        // Whatever visit returns goes back to ForEachSweepAssignment, so false ends the item's
        // sweep.
        return visit(swept);
    });
}

std::vector<SweptAnswer> SweepAnswers(const hvl::DatabaseImage& image, const SweepItem& item) {
    std::vector<SweptAnswer> answers;
    // Asks through the built-in entry points, and returns true so that every answer is collected.
    ForEachSweptAnswer(image, item, BuiltinEntryPoints(), [&](SweptAnswer& swept) {
        answers.push_back(std::move(swept));
        return true;
    });
    return answers;
}

// All settings come first, then all strings, each in the order of its map. String values are
// quoted.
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

std::string SweepLine(const SweepItem& item, const SweptAnswer& swept) {
    std::string line = std::string(item.partition->name) + ' ' + HexId(item.id) + ' ' +
                       ArgumentsText(swept.assignment) + ": " + ResultName(swept.answer.result);
    // Only RESULT_OK lines carry the size and the value summary.
    if (swept.answer.result == RESULT_OK) line += ' ' + std::to_string(swept.answer.size) + ' ' + swept.summary;
    return line;
}

}  // namespace hvldb
