// diff_command.h - `hvldb diff OLD NEW`: two builds of the library asked the
// same questions, and every answer that differs.
#pragma once

#include <ostream>
#include <string>

namespace hvldb {

struct DiffOptions {
    std::string oldLibrary;
    std::string newLibrary;
    bool json = false;
};

// Exit 0 when every answer is the same, 1 when any differs (each printed per
// item, old beside new), 3 when a library cannot be loaded.
int RunDiffCommand(const DiffOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
