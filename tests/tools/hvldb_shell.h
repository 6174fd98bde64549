// hvldb_shell.h - hvldb run through sh with its output redirected (POSIX
// only: the tests of output errors, signals and resident size).
#pragma once

#include <string>

#include "hvldb_run.h"

namespace hvl::test {

// Runs hvldb through the shell with its output going where `redirect` says,
// SIGPIPE ignored unless `sigpipe` says to keep it; the exit status (the
// shell's 128 + N for a signal N) and stderr.
Outcome HvldbThroughShell(const std::string& args, const std::string& redirect, bool sigpipe = false);

}  // namespace hvl::test
