// cli_messages.h - the argument parser's errors in hvldb's own form: one line
// "hvldb SUBCOMMAND: ..." that says what is wrong and where to look.
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace hvldb {

// The line (without its newline) hvldb prints for a parse error, with the
// command line it quotes escaped for the terminal; subcommand is the one
// being parsed, or empty for the program's own options.
std::string ParseErrorLine(const CLI::ParseError& error, std::string_view subcommand);

}  // namespace hvldb
