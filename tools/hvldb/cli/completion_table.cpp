// completion_table.cpp - reading the parser's options into what completes them.
#include "completion_table.h"

#include <array>
#include <string_view>
#include <utility>

namespace hvldb {
namespace {

// The type names whose values the shell can offer, and how.
constexpr std::array<std::pair<std::string_view, ValueKind>, 6> kTypeNames = {{
    {"PARTITION", ValueKind::Partition},
    {"ITEM", ValueKind::Item},
    {"FILE", ValueKind::File},
    {"PATH", ValueKind::File},
    {"DIR", ValueKind::Directory},
    {"PRINTER", ValueKind::Printer},
}};

// "a,b,c" split at its commas.
std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each comma closes one part and the search resumes just past it: for "text,svg,dot" the
    // commas at 4 and 8 give "text" and "svg". Neighbouring commas give an empty part.
    for (std::size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', start)) {
        parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // The text after the last comma is always kept, so "dot" ends that list, text without commas
    // is one part, and empty text gives one empty string.
    parts.emplace_back(text.substr(start));
    return parts;
}

CompletedCommand CommandOf(CLI::App& app, std::string name) {
    CompletedCommand command{std::move(name), {}, {}, {}, false};
    for (const CLI::Option* option : app.get_options()) {
        // An option with any short or long name lands here even if it also has a positional name;
        // only options without such names reach the positional branch.
        if (option->nonpositional()) {
            CompletedOption completed{{}, ValueOf(*option)};
            for (const std::string& shortName : option->get_snames()) completed.names.push_back("-" + shortName);
            for (const std::string& longName : option->get_lnames()) completed.names.push_back("--" + longName);
            command.options.push_back(std::move(completed));
        } else if (option->get_positional()) {
            command.positionals.push_back(ValueOf(*option));
            // Overwritten for every positional, so it ends as the last one's: a positional that
            // takes more than one item lets the shell offer the same kind again.
            command.lastRepeats = option->get_items_expected_max() > 1;
        }
    }
    return command;
}

}  // namespace

CompletedValue ValueOf(const CLI::Option& option) {
    if (option.get_items_expected_max() == 0) return {};
    // The type name, then ":" and the description of each validator; a set
    // of values is described as "{a,b,c}".
    const std::string typeName = option.get_type_name();
    std::string_view rest = typeName;
    const std::string_view base = rest.substr(0, rest.find(':'));
    // Every colon starts one validator's description, and the first one wrapped in braces with
    // something between them wins. Trace: "TEXT:{text,svg,dot}" has base "TEXT" and rest
    // "{text,svg,dot}", which gives a Choice of text, svg and dot.
    for (std::size_t colon = rest.find(':'); colon != std::string_view::npos; colon = rest.find(':')) {
        rest.remove_prefix(colon + 1);
        const std::string_view description = rest.substr(0, rest.find(':'));
        if (description.size() > 2 && description.front() == '{' && description.back() == '}') {
            return {ValueKind::Choice, SplitAtCommas(description.substr(1, description.size() - 2))};
        }
    }
    // The part before the first colon must match exactly, case included; FILE and PATH both
    // complete file names.
    for (const auto& [name, kind] : kTypeNames) {
        if (base == name) return {kind, {}};
    }
    return {ValueKind::Text, {}};
}

std::vector<CompletedCommand> CompletionTable(CLI::App& app) {
    std::vector<CompletedCommand> table{CommandOf(app, {})};
    for (CLI::App* sub : app.get_subcommands([](CLI::App* candidate) { return !candidate->get_name().empty(); })) {
        // table.front() is looked up again each time because the push_back below may reallocate
        // and leave a held reference dangling.
        table.front().subcommands.push_back(sub->get_name());
        table.push_back(CommandOf(*sub, sub->get_name()));
    }
    return table;
}

}  // namespace hvldb
