// lint.h - the model checked for meaning: every rule over an image.
#pragma once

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

}  // namespace hvldb
