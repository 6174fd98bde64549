// drawing_cli.h - the command-line options of the drawings: `explain
// --format/--only/--highlight` and the `report` subcommand.
#pragma once

#include <CLI/CLI.hpp>

#include "explain_command.h"
#include "report_command.h"

namespace hvldb {

void AddExplainDrawingOptions(CLI::App& explain, ExplainOptions& options);

// Registers `report`; its footer ends with the exit-status table.
CLI::App* AddReport(CLI::App& app, ReportOptions& options);

}  // namespace hvldb
