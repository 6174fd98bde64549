// lint_report.cpp - a lint run's findings printed, and its verdict.
#include "lint_report.h"

#include <optional>
#include <set>
#include <string>

#include "file_access.h"
#include "json_output.h"
#include "lint.h"
#include "partitions.h"
#include "printable_text.h"
#include "result_names.h"

namespace hvldb {
namespace {

// The largest accepted-findings file read; the built-in one is a few KiB.
constexpr std::size_t kMaxAcceptedFileBytes = std::size_t{16} << 20;

void PrintFindings(std::ostream& out, const std::vector<Finding>& findings, const AcceptedFindings& accepted,
                   const ModelLineLocator& locate) {
    // One pass over the findings per listed rule, so a finding whose rule is not in LintRules is
    // not printed here; ReportFindings still counts it.
    for (const LintRule& rule : LintRules()) {
        std::vector<const Finding*> ofRule;
        for (const Finding& finding : findings) {
            if (finding.rule == rule.name) ofRule.push_back(&finding);
        }
        if (ofRule.empty()) continue;
        // The header gives the rule, what it looks for and its count, e.g. "== dead-case: cases
        // that first match never reaches (2)".
        out << "== " << rule.name << ": " << rule.looksFor << " (" << ofRule.size() << ")\n";
        for (const Finding* finding : ofRule) {
            out << FindingText(*finding, locate);
            // Acceptance matches on FindingKey: rule, item and found text, not where the finding
            // is.
            if (const auto reason = accepted.find(FindingKey(*finding)); reason != accepted.end()) {
                out << " [accepted: " << reason->second << "]";
            }
            out << '\n';
        }
    }
}

void WriteFindingsJson(std::ostream& out, const std::vector<Finding>& findings, const AcceptedFindings& accepted,
                       const ModelLineLocator& locate) {
    // One object per finding in the given order, ungrouped; node, modelLine and accepted are null
    // when absent.
    auto list = nlohmann::ordered_json::array();
    for (const Finding& finding : findings) {
        const auto reason = accepted.find(FindingKey(finding));
        const auto where = locate(finding);
        list.push_back({{"rule", finding.rule},
                        {"item", HexId(finding.item)},
                        {"node", finding.node ? nlohmann::ordered_json(*finding.node) : nlohmann::ordered_json()},
                        {"modelLine", where ? nlohmann::ordered_json(*where) : nlohmann::ordered_json()},
                        {"found", finding.found},
                        {"expected", finding.expected},
                        {"key", FindingKey(finding)},
                        {"accepted", reason != accepted.end() ? nlohmann::ordered_json(reason->second)
                                                              : nlohmann::ordered_json()}});
    }
    WriteJson(out, list);
}

}  // namespace

std::optional<AcceptedFindings> LoadAcceptedFindings(const std::string& path, std::string* error, int* exitCode) {
    *exitCode = kExitUsage;
    if (path.empty()) return ParseAcceptedFindings(BuiltinAcceptedFindingsText(), error);
    // Read as hvldb reads every file it is given: a regular file only.
    const std::optional<std::string> text = ReadRegularFile(path, kMaxAcceptedFileBytes, error);
    if (!text) {
        *error = PrintableText(path) + ": " + *error;
        *exitCode = kExitEnvironment;
        return std::nullopt;
    }
    auto accepted = ParseAcceptedFindings(*text, error);
    // Parse errors of a file get its path, escaped for the terminal; errors in the built-in text
    // get no prefix.
    if (!accepted) *error = PrintableText(path) + ": " + *error;
    return accepted;
}

int ReportFindings(const std::vector<Finding>& findings, const AcceptedFindings& accepted,
                   const ModelLineLocator& locate, bool json, const std::string& tool, std::ostream& out,
                   std::ostream& err) {
    // found holds each key once, so several findings with one key satisfy one accepted entry, yet
    // each unaccepted one counts as open.
    std::set<std::string> found;
    std::size_t open = 0;
    for (const Finding& finding : findings) {
        found.insert(FindingKey(finding));
        if (!accepted.contains(FindingKey(finding))) ++open;
    }
    if (json) {
        WriteFindingsJson(out, findings, accepted, locate);
    } else {
        PrintFindings(out, findings, accepted, locate);
    }
    // An accepted entry that is no longer found only warns; it does not change the exit code.
    for (const auto& [key, reason] : accepted) {
        if (!found.contains(key)) err << tool << ": warning: accepted but no longer found: " << key << '\n';
    }
    // With 5 findings of which 2 are not accepted this prints "5 findings: 3 accepted, 2 not
    // accepted"; open never exceeds the size, so the difference cannot wrap.
    err << findings.size() << " findings: " << findings.size() - open << " accepted, " << open << " not accepted\n";
    for (const Finding& finding : findings) {
        if (!accepted.contains(FindingKey(finding))) {
            err << tool << ": not accepted: " << FindingText(finding, locate) << '\n';
        }
    }
    // Success only when nothing is open; an empty list of findings succeeds.
    return open == 0 ? kExitOk : kExitNoAnswer;
}

}  // namespace hvldb
