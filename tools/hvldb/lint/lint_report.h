// lint_report.h - what a lint run prints and how it ends, the same for
// `hvldb lint` on the built-in image and for the build's check of the model.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "accepted_findings.h"
#include "lint_finding.h"

namespace hvldb {

// The accepted findings from the file at path, or those built into the tool
// when path is empty. Nothing, with *error and *exitCode set, when the file
// cannot be read (exit 3) or parsed (exit 2).
std::optional<AcceptedFindings> LoadAcceptedFindings(const std::string& path, std::string* error, int* exitCode);

// Prints findings to out, grouped by rule or as JSON, each marked with its
// reason when accepted; then on err, each prefixed by tool: a warning for
// every accepted finding no longer found, the tally, and every finding not
// accepted. Exit 0 when every finding is accepted, else 1.
int ReportFindings(const std::vector<Finding>& findings, const AcceptedFindings& accepted,
                   const ModelLineLocator& locate, bool json, const std::string& tool, std::ostream& out,
                   std::ostream& err);

}  // namespace hvldb
