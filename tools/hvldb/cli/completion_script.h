// completion_script.h - the bash completion script of hvldb, written from
// its own table of options and its built-in image when asked for.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace hvldb {

// The whole script for app: sourced, it completes hvldb's subcommands, their
// options and the values the table says they take.
std::string BashCompletionScript(CLI::App& app);

// The fish script for app, from the same table: sourced in fish, it offers
// the same candidates at each place of the command line.
std::string FishCompletionScript(CLI::App& app);

}  // namespace hvldb
