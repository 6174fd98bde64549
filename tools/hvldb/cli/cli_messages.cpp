// cli_messages.cpp - rewording the argument parser's errors.
#include "cli_messages.h"

#include <cctype>

#include "nearest_name.h"
#include "printable_text.h"

namespace hvldb {
namespace {

// The parser's sentences start with a capital and name no program; ours run
// on after "hvldb query: " in lower case.
std::string Lowered(std::string text) {
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1]))) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// "Could not convert: --settings-count = -1" names the option and the text.
std::string ConversionText(const std::string& what) {
    constexpr std::string_view kPrefix = "Could not convert: ";
    const std::size_t equals = what.find(" = ");
    if (what.rfind(kPrefix, 0) != 0 || equals == std::string::npos) return Lowered(what);
    const std::string option = what.substr(kPrefix.size(), equals - kPrefix.size());
    return "malformed value '" + what.substr(equals + 3) + "' of " + option + " (expected a number)";
}

// "; did you mean 'NAME'?" after the finding, or nothing.
std::string DidYouMean(std::string_view suggestion) {
    return suggestion.empty() ? std::string() : "; did you mean '" + PrintableText(suggestion) + "'?";
}

}  // namespace

std::string ParseErrorLine(const CLI::ParseError& error, std::string_view subcommand, std::string_view suggestion,
                           const std::vector<std::string>& leftover) {
    const std::string prefix = subcommand.empty() ? "hvldb: " : "hvldb " + std::string(subcommand) + ": ";
    const std::string help = subcommand.empty() ? "hvldb --help" : "hvldb " + std::string(subcommand) + " --help";
    std::string text;
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        text = ConversionText(error.what());
    } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr &&
               std::string_view(error.what()).ends_with(" is required")) {
        // "item is required": the positional argument's name as the help shows it.
        std::string name = error.what();
        name.resize(name.size() - std::string_view(" is required").size());
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text = "missing " + name;
    } else if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        std::string what = error.what();
        const std::size_t colon = what.find(": ");
        const std::string plural = what.find("arguments") != std::string::npos ? "s" : "";
        std::string arguments = colon == std::string::npos ? what : what.substr(colon + 2);
        // The parser's message lists them last first: they are named in the
        // order typed where the parser's list of them is at hand.
        if (!leftover.empty()) {
            arguments.clear();
            for (const std::string& word : leftover) arguments += (arguments.empty() ? "" : " ") + word;
        }
        // hvldb's own options are few and all start with '-': what is left
        // over there with a dash is an option it does not know.
        const bool ownOption = subcommand.empty() && arguments.starts_with('-');
        text = (ownOption ? "unknown option" : "unexpected argument") + plural + " " + arguments;
    } else {
        text = Lowered(error.what());
    }
    // The parser's messages quote the command line as it was typed.
    return prefix + PrintableText(text) + DidYouMean(suggestion) + " (see '" + help + "')";
}

std::string SuggestedOption(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
    for (const std::string& argument : app.remaining()) {
        if (!argument.starts_with('-')) continue;
        // "--sumary=1" meant an option whatever its value.
        const std::string suggestion = NearestName(argument.substr(0, argument.find('=')), names);
        if (!suggestion.empty()) return suggestion;
    }
    return {};
}

std::string UnknownSubcommandLine(std::string_view typed, const std::vector<std::string>& names) {
    std::string expected;
    for (const std::string& name : names) expected += (expected.empty() ? "" : ", ") + name;
    return "hvldb: unknown subcommand '" + PrintableText(typed) + "'" + DidYouMean(NearestName(typed, names)) +
           " (expected one of " + expected + "; see 'hvldb --help')";
}

}  // namespace hvldb
