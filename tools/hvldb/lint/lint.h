// lint.h - the model checked for meaning: every rule over an image.
#pragma once

#include <cstdint>
#include <map>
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

// Every rule's findings on image, grouped by rule in LintRules' order.
std::vector<Finding> LintImage(const hvl::DatabaseImage& image);

// What the findings say of each node they are about ("dead-case: on s5: ..."),
// for marking the drawings; findings about no node are left out.
std::map<uint32_t, std::string> FindingsByNode(const std::vector<Finding>& findings);

}  // namespace hvldb
