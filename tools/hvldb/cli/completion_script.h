// completion_script.h - the bash completion script of hvldb, written from
// its own table of options and its built-in image when asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace hvldb {

// The whole script for app: sourced, it completes hvldb's subcommands, their
// options and the values the table says they take.
std::string BashCompletionScript(CLI::App& app);

// The zsh script for app, from the same table: sourced after compinit, or
// installed as _hvldb in $fpath, it offers what the bash script offers.
std::string ZshCompletionScript(CLI::App& app);

// The parts the bash and zsh scripts share, written the same for both:
// text in single quotes; "=(WORD ...)" with each word quoted; the function
// _hvldb_command that sets the arrays subcommands, opts, kinds, positionals
// and repeats for a command; and _hvldb_item_ids, which sets values to a
// partition's item ids, given the shell's expression for its $1 in lower case.
std::string ShellQuoted(std::string_view text);
std::string ShellArray(const std::vector<std::string>& words);
std::string CommandFunction(CLI::App& app);
std::string ItemIdsFunction(std::string_view lowered);

// The fish script for app, from the same table: sourced in fish, it offers
// the same candidates at each place of the command line.
std::string FishCompletionScript(CLI::App& app);

}  // namespace hvldb
