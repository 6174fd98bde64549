// cli_messages.h - the argument parser's errors in hvldb's own form: one line
// "hvldb SUBCOMMAND: ..." that says what is wrong and where to look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace hvldb {

// The line (without its newline) hvldb prints for a parse error, with the
// command line it quotes escaped for the terminal; subcommand is the one
// being parsed, or empty for the program's own options; suggestion, when not
// empty, is the name that was most likely meant. leftover, for an error
// of arguments left over, is what the parser left, in the order typed, as
// the message names them.
std::string ParseErrorLine(const CLI::ParseError& error, std::string_view subcommand,
                           std::string_view suggestion = {}, const std::vector<std::string>& leftover = {});

// The option of app that a left-over argument most likely meant, as
// "--name" or "-n", for the first such argument that is near one; empty
// when none is.
std::string SuggestedOption(const CLI::App& app);

// "hvldb: unknown subcommand 'TEXT'", with the subcommand it most likely
// meant when one is near and the names of all of them.
std::string UnknownSubcommandLine(std::string_view typed, const std::vector<std::string>& names);

}  // namespace hvldb
