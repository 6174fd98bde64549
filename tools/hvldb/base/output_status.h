// output_status.h - whether what hvldb wrote reached its output.
#pragma once

#include <ostream>

namespace hvldb {

// Flushes out and the C stream under it and closes stdout, so that a full
// disk or a closed pipe is seen before the program ends. Returns exitCode
// when everything was written, otherwise reports the failure on err and
// returns kExitEnvironment.
int FinishOutput(std::ostream& out, std::ostream& err, int exitCode);

}  // namespace hvldb
