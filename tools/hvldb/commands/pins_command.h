// pins_command.h - `hvldb pins`: every public item's answers pinned as a
// count and a digest, printed, written to the pin file or checked against it.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct PinsOptions {
    std::string checkPath;  // compare with this pin file; empty for none
    std::string writePath;  // write the pins to this file; empty for none
};

// Exit code 0 when the pins were printed or written or match the file, 1
// when they differ from it (each changed item printed), 3 for a file that
// cannot be read or written.
int RunPinsCommand(const PinsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
