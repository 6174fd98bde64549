// lint_command.cpp - `hvldb lint`.
#include "lint_command.h"

#include "image/builtin_image.h"
#include "lint.h"
#include "lint_report.h"
#include "model_lines.h"

namespace hvldb {

// Accepted findings are loaded first. If that fails, the code LoadAcceptedFindings leaves in
// refused is the exit code. Otherwise the exit code is what ReportFindings returns after it
// reports every finding on the built-in image.
int RunLintCommand(const LintOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    int refused = 0;
    const auto accepted = LoadAcceptedFindings(options.acceptedPath, &error, &refused);
    if (!accepted) {
        err << "hvldb lint: accepted findings: " << error << '\n';
        return refused;
    }
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    return ReportFindings(LintImage(image), *accepted, BuiltinModelLines(image), options.json, "hvldb lint", out, err);
}

}  // namespace hvldb
