// explain_drawing.h - `hvldb explain --format svg|dot`: an item's decision
// tree drawn, optionally with the walk of one request marked.
#pragma once

#include <ostream>

#include "explain_command.h"

namespace hvldb {

// Draws options.item in options.format (svg or dot); the exit code.
int RunExplainDrawing(const ExplainOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
