// lint_command.h - `hvldb lint`: the model checked for meaning.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct LintOptions {
    std::string acceptedPath;  // empty: the accepted findings built into hvldb
    bool json = false;
};

// Prints every finding on the built-in image, grouped by rule, each marked
// when the accepted findings list it. Exit 1 when a finding is not accepted,
// 2 for an accepted-findings file that cannot be parsed, 3 for one that
// cannot be read.
int RunLintCommand(const LintOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
