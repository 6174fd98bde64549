// lint.h - the model checked for meaning: every rule over an image.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "lint_finding.h"

namespace hvldb {

// A rule's name as findings carry it, and what it looks for.
struct LintRule {
    const char* name;
    const char* looksFor;
};

// The rules in the order their findings are reported.
const std::vector<LintRule>& LintRules();

// Every rule's findings on image, grouped by rule in LintRules' order. With
// onlyItem, the rules that sweep the settings' combinations (nearly all of
// the work) sweep that item alone, as one item's drawing needs; the rules on
// single nodes and tables still look at the whole image.
std::vector<Finding> LintImage(const hvl::DatabaseImage& image, std::optional<uint16_t> onlyItem = std::nullopt);

// What the findings say of each node they are about ("dead-case: on s5: ..."),
// for marking the drawings; findings about no node are left out.
std::map<uint32_t, std::string> FindingsByNode(const std::vector<Finding>& findings);

}  // namespace hvldb
