// report_command.h - `hvldb report DIR`: the built-in image as a static,
// self-contained HTML report.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct ReportOptions {
    std::string directory;
};

// Writes the report into options.directory (made when missing); the exit code.
int RunReportCommand(const ReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
