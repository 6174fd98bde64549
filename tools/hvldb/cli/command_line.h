// command_line.h - hvldb's whole command line: the program's own options and
// every subcommand, ready to parse.
#pragma once

#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "subcommands.h"

namespace hvldb {

struct CommandLine {
    std::unique_ptr<CLI::App> app;
    std::vector<Subcommand> subcommands;
    std::unique_ptr<bool> version;  // set by --version
};

CommandLine MakeCommandLine();

}  // namespace hvldb
