// lint.cpp - every rule over an image.
#include "lint.h"

#include <algorithm>
#include <string_view>

#include "case_rules.h"
#include "list_rules.h"
#include "reach_rules.h"

namespace hvldb {

const std::vector<LintRule>& LintRules() {
    // This table's order is the reporting order: LintImage sorts by it and PrintFindings groups by
    // it.
    static const std::vector<LintRule> rules = {
        {"dead-case", "cases that first match never reaches"},
        {"value-outside-list", "case and guard values that a setting's static choice list never offers"},
        {"bits-outside-mask", "cases of a masked selector with bits outside its mask"},
        {"default-outside-list", "choice lists whose default is not among their entries"},
        {"empty-list", "choice lists that answer with no entry"},
        {"silent-list", "choice lists that answer under no combination (every call fails)"},
        {"unanswered-value", "choice-list values without one label, or without an answer of an item read per entry"},
        {"unreached-leaf", "leaves of a public item that no combination reaches"},
        {"silent-item", "public items that answer under no combination"},
        {"unreached-member", "bundle members that yield no fragment under any combination"},
        {"unreached-row", "layout key rows that an earlier row always wins over"},
    };
    return rules;
}

std::vector<Finding> LintImage(const hvl::DatabaseImage& image, std::optional<uint16_t> onlyItem) {
    // Computed once and passed to the three case rules, which use it to name each finding's item.
    const std::vector<uint16_t> nodeItems = NodeItems(image);
    std::vector<Finding> findings;
    // The three case rules share one signature and are run in this order; only UnreachedNodes is
    // given onlyItem.
    for (auto rule : {DeadCases, ValuesOutsideLists, BitsOutsideMasks}) {
        for (Finding& finding : rule(image, nodeItems)) findings.push_back(std::move(finding));
    }
    for (Finding& finding : DefaultsOutsideLists(image)) findings.push_back(std::move(finding));
    for (Finding& finding : UnansweredListValues(image)) findings.push_back(std::move(finding));
    for (Finding& finding : UnreachedNodes(image, onlyItem)) findings.push_back(std::move(finding));
    for (Finding& finding : ShadowedLayoutRows(image)) findings.push_back(std::move(finding));
    // A rule's rank is its position in LintRules; a name not listed there gets rules.size() and
    // sorts after every listed one.
    const auto rank = [](const Finding& finding) {
        const auto& rules = LintRules();
        return std::find_if(rules.begin(), rules.end(),
                            [&](const LintRule& rule) { return std::string_view(rule.name) == finding.rule; }) -
               rules.begin();
    };
    // A stable sort keeps each rule's findings in the order the rule produced them.
    std::stable_sort(findings.begin(), findings.end(),
                     [&](const Finding& a, const Finding& b) { return rank(a) < rank(b); });
    return findings;
}

std::map<uint32_t, std::string> FindingsByNode(const std::vector<Finding>& findings) {
    std::map<uint32_t, std::string> notes;
    for (const Finding& finding : findings) {
        if (!finding.node) continue;
        // Several findings on one node are joined with "; " in findings order, e.g. "dead-case: on
        // s5: ...; value-outside-list: ...".
        std::string& note = notes[*finding.node];
        note += (note.empty() ? "" : "; ") + finding.rule + ": " + finding.found;
    }
    return notes;
}

}  // namespace hvldb
