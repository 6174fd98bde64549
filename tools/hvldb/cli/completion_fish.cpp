// completion_fish.cpp - writing the fish completion script from the same
// table of commands as the bash script: one `complete` line per option and
// per positional argument, under a condition that says which subcommand is
// given and which positional comes next.
#include <string_view>
#include <vector>

#include "completion_script.h"
#include "completion_table.h"
#include "image/builtin_image.h"
#include "item_listing.h"
#include "partitions.h"

namespace hvldb {
namespace {

constexpr std::string_view kFishHeader = R"(# fish completion for hvldb, written by 'hvldb completion fish' from that
# hvldb's own table of options and from its built-in image. Write it anew
# with that command rather than edit it.

# True when the command line's words after hvldb name subcommand $argv[1]
# and, when $argv[2] is given, the next positional argument is number
# $argv[2] (from 0); the options that take a value are in
# __hvldb_valued_<subcommand>, and their values are no positionals.
function __hvldb_at
    set -l words (commandline -opc)
    set -e words[1]
    set -l command ''
    set -l position 0
    set -l pending 0
    set -l ended 0
    for word in $words
        if test $pending = 1
            set pending 0
        else if test $ended = 0; and test "$word" = --
            set ended 1
        else if test $ended = 0; and string match -q -- '-?*' $word
            set -l valued __hvldb_valued_$command
            if not string match -q -- '*=*' $word; and contains -- $word $$valued
                set pending 1
            end
        else if test -z "$command"
            set command $word
        else
            set position (math $position + 1)
        end
    end
    test "$command" = "$argv[1]"; or return 1
    test (count $argv) -lt 2; and return 0
    test $position = $argv[2]
end

complete -c hvldb -f
)";

// text in single quotes, for fish to take as it is.
std::string FishQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

std::string Words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The public item ids, of every partition: what `explain` and `sweep` take.
std::vector<std::string> ItemIds() {
    std::vector<std::string> ids;
    for (const ListedItem& item : ListItems(hvl::BuiltinImage(), false)) ids.push_back(HexId(item.summary.id));
    return ids;
}

// The arguments of `complete` that offer value's candidates: -x with the
// words, -r -F for a file, nothing for free text (-x alone).
std::string ValueArguments(const CompletedValue& value, std::string_view command) {
    std::vector<std::string> partitions;
    for (const PartitionInfo& partition : Partitions()) partitions.emplace_back(partition.name);
    // items lists the Internal items too.
    if (command == "items") partitions.emplace_back("internal");
    switch (value.kind) {
        case ValueKind::None: return {};
        case ValueKind::Text: return " -x";
        case ValueKind::Partition: return " -x -a " + FishQuoted(Words(partitions));
        case ValueKind::Item: return " -x -a " + FishQuoted(Words(ItemIds()));
        case ValueKind::File: return " -r -F";
        case ValueKind::Directory: return " -x -a '(__fish_complete_directories)'";
        case ValueKind::Printer: return " -x -a '(hvldb printers --names 2>/dev/null)'";
        case ValueKind::Choice: break;
    }
    return " -x -a " + FishQuoted(Words(value.choices));
}

std::string CommandLines(const CompletedCommand& command) {
    std::string text = "\n";
    std::vector<std::string> valued;
    for (const CompletedOption& option : command.options) {
        if (option.value.kind != ValueKind::None) valued.insert(valued.end(), option.names.begin(), option.names.end());
    }
    text += "set -g __hvldb_valued_" + command.name + " " + Words(valued) + "\n";
    const std::string at = "-n " + FishQuoted("__hvldb_at " + command.name);
    if (!command.subcommands.empty()) {
        text += "complete -c hvldb " + at + " -a " + FishQuoted(Words(command.subcommands)) + "\n";
    }
    for (const CompletedOption& option : command.options) {
        std::string names;
        for (const std::string& name : option.names) {
            // -x takes a short name, --name a long one; fish spells -name "old style".
            names += name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1);
        }
        text += "complete -c hvldb " + at + names + ValueArguments(option.value, command.name) + "\n";
    }
    for (std::size_t p = 0; p < command.positionals.size(); ++p) {
        const bool last = p + 1 == command.positionals.size();
        // A repeating last positional is offered at every later place too.
        const std::string where = last && command.lastRepeats
                                      ? "-n " + FishQuoted("__hvldb_at " + command.name)
                                      : "-n " + FishQuoted("__hvldb_at " + command.name + " " + std::to_string(p));
        std::string values = ValueArguments(command.positionals[p], command.name);
        if (values == " -x") continue;
        text += "complete -c hvldb " + where + values + "\n";
    }
    return text;
}

}  // namespace

std::string FishCompletionScript(CLI::App& app) {
    std::string text(kFishHeader);
    for (const CompletedCommand& command : CompletionTable(app)) text += CommandLines(command);
    return text;
}

}  // namespace hvldb
