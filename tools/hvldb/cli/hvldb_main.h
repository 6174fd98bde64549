// hvldb_main.h - the whole of hvldb's main(): parse, report, run, flush.
#pragma once

namespace hvldb {

// Parses argv, runs the subcommand it names with the standard streams and
// returns the process's exit status (the exit-status table's values),
// output errors included.
int HvldbMain(int argc, char** argv);

}  // namespace hvldb
