// check_command.cpp - `hvldb check`.
#include "check_command.h"

#include "image/builtin_image.h"
#include "json_output.h"
#include "partitions.h"
#include "result_names.h"
#include "verification_text.h"
#include "verifier/image_verifier.h"

namespace hvldb {
namespace {

// Kind slot 0 is written last, as "other", after the named kinds 1 and up, so it ends the ordered
// object.
nlohmann::ordered_json FiguresToJson(const hvl::ImageFigures& f) {
    auto kinds = nlohmann::ordered_json::object();
    for (std::size_t kind = 1; kind < f.nodesByKind.size(); ++kind) {
        kinds[hvl::KindText(static_cast<uint8_t>(kind))] = f.nodesByKind[kind];
    }
    kinds["other"] = f.nodesByKind[0];
    return {{"nodes", f.nodeCount},
            {"items", f.itemCount},
            {"nodesByKind", kinds},
            {"caseStrings", f.stringNodes},
            {"maxDepth", f.maxDepth},
            {"pools", {{"int32", f.int32Count}, {"int16", f.int16Count}, {"bytes", f.byteCount}, {"strings", f.stringCount}}},
            {"choiceLists", {{"lists", f.choiceListCount}, {"values", f.choiceValueCount}}},
            {"bundles", {{"bundles", f.bundleCount}, {"members", f.bundleMemberCount}}},
            {"layout", {{"keys", f.layoutKeyCount}, {"recordsA", f.layoutRecordCounts[0]},
                        {"recordsB", f.layoutRecordCounts[1]}, {"recordsC", f.layoutRecordCounts[2]},
                        {"recordsD", f.layoutRecordCounts[3]}}}};
}

}  // namespace

int RunCheckCommand(const CheckOptions& options, std::ostream& out, std::ostream& err) {
    const hvl::ImageVerification verification = hvl::VerifyImage(hvl::BuiltinImage());
    // Any problem at all gives kExitNoAnswer; the figures alone never change the exit code.
    const int exitCode = verification.Passed() ? kExitOk : kExitNoAnswer;
    if (options.json) {
        auto problems = nlohmann::ordered_json::array();
        for (const hvl::ImageProblem& p : verification.problems) {
            // A problem with no node or no item shows null there rather than the sentinel value,
            // and the item is written as hex text.
            problems.push_back({{"node", p.node == hvl::kNoNode ? nlohmann::ordered_json() : nlohmann::ordered_json(p.node)},
                                {"item", p.item == hvl::kNoItem ? nlohmann::ordered_json() : nlohmann::ordered_json(HexId(p.item))},
                                {"message", p.message}});
        }
        // JSON mode returns here, so the text report is never mixed into the JSON.
        WriteJson(out, {{"passed", verification.Passed()}, {"figures", FiguresToJson(verification.figures)},
                        {"problems", problems}});
        return exitCode;
    }
    PrintVerification(verification, out, err);
    return exitCode;
}

}  // namespace hvldb
