// check_command.h - `hvldb check`: the image verifier on the built-in image.
#pragma once

#include <ostream>

namespace hvldb {

struct CheckOptions {
    bool json = false;
};

// Prints the image's figures and every problem; exit 1 on any problem.
int RunCheckCommand(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
