// completion_table.h - what a shell may offer at each place of an hvldb
// command line, read from the argument parser's own table of options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace hvldb {

// What an option or positional argument takes, from its type name:
// PARTITION, ITEM, FILE or PATH, DIR, PRINTER, or a closed set that a validator
// checks ("TEXT:{text,svg,dot}"); any other value is free text.
enum class ValueKind : uint8_t { None, Text, Partition, Item, File, Directory, Choice, Printer };

struct CompletedValue {
    ValueKind kind = ValueKind::None;
    std::vector<std::string> choices;  // the closed set of a Choice
};

struct CompletedOption {
    std::vector<std::string> names;  // "-s", "--setting"
    CompletedValue value;            // kind None: a flag
};

struct CompletedCommand {
    std::string name;                          // empty for hvldb itself
    std::vector<std::string> subcommands;      // those it takes, in help order
    std::vector<CompletedOption> options;
    std::vector<CompletedValue> positionals;   // in the order they are given
    bool lastRepeats = false;                  // the last positional takes any number of words
};

// What option takes.
CompletedValue ValueOf(const CLI::Option& option);

// The program itself first, then each subcommand in the order of its help.
std::vector<CompletedCommand> CompletionTable(CLI::App& app);

}  // namespace hvldb
