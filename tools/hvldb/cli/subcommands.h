// subcommands.h - hvldb's subcommands: each one's options, help text and
// how it runs once they are parsed.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace hvldb {

// A registered subcommand and how to run it once its options are parsed.
struct Subcommand {
    CLI::App* app;
    std::function<int(std::ostream& out, std::ostream& err)> run;
    // The subcommand's own message for a required argument the parser found
    // missing, where it can say better what is missing; may be empty.
    std::function<std::optional<std::string>()> missingArgument;
};

// Registers every subcommand on app, in the order its help lists them. The
// runs refer to app, which must outlive them.
std::vector<Subcommand> AddSubcommands(CLI::App& app);

}  // namespace hvldb
