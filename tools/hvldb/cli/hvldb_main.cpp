// hvldb_main.cpp - hvldb: parses the command line, reports its errors and
// runs the subcommand it names.
#include "hvldb_main.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_messages.h"
#include "command_line.h"
#include "output_status.h"
#include "result_names.h"
#include "version_text.h"

namespace {

// The subcommand that argv names, for messages; empty when none is named.
std::string NamedSubcommand(CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const auto named = app.get_subcommands([&](CLI::App* sub) { return sub->check_name(argv[i]); });
        return named.empty() ? std::string() : named.front()->get_name();
    }
    return {};
}

// The one line for a parse error: the subcommand's own message for a missing
// argument where it has one; an argument left over before the subcommand is
// hvldb's own to report, not the subcommand's. A mistyped option is answered
// with the one of that parser it most likely meant.
std::string ParseErrorMessage(CLI::App& app, const std::vector<hvldb::Subcommand>& subcommands,
                              const CLI::ParseError& error, int argc, char** argv) {
    const std::string named = NamedSubcommand(app, argc, argv);
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        for (const hvldb::Subcommand& sub : subcommands) {
            if (sub.app->get_name() != named || !sub.missingArgument) continue;
            if (std::optional<std::string> message = sub.missingArgument()) return *message;
        }
    }
    const std::string where = app.remaining().empty() ? named : std::string();
    const CLI::App& parser = where.empty() ? app : *app.get_subcommand(where);
    const bool extras = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
    return hvldb::ParseErrorLine(error, where, extras ? hvldb::SuggestedOption(parser) : std::string(),
                                 extras ? parser.remaining() : std::vector<std::string>());
}

int Run(int argc, char** argv) {
    const hvldb::CommandLine line = hvldb::MakeCommandLine();
    CLI::App& app = *line.app;
    // CLI11 would report a mistyped subcommand only as a missing one.
    if (argc > 1 && argv[1][0] != '-' && NamedSubcommand(app, argc, argv).empty()) {
        std::vector<std::string> names;
        for (const hvldb::Subcommand& sub : line.subcommands) names.push_back(sub.app->get_name());
        std::cerr << hvldb::UnknownSubcommandLine(argv[1], names) << '\n';
        return hvldb::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << ParseErrorMessage(app, line.subcommands, e, argc, argv) << '\n';
        return hvldb::kExitUsage;
    }
    if (*line.version) {
        std::cout << hvldb::VersionText();
        return hvldb::kExitOk;
    }
    for (const hvldb::Subcommand& sub : line.subcommands) {
        if (sub.app->parsed()) return sub.run(std::cout, std::cerr);
    }
    // No subcommand: the usage, where a user who typed only the name looks.
    std::cerr << app.help();
    return hvldb::kExitUsage;
}

}  // namespace

namespace hvldb {

int HvldbMain(int argc, char** argv) {
    int exitCode = hvldb::kExitOk;
    try {
        exitCode = Run(argc, argv);
    } catch (const std::exception& e) {
        // Memory running out is the one failure left to reach here.
        std::cerr << "hvldb: " << e.what() << '\n';
        exitCode = hvldb::kExitEnvironment;
    }
    return hvldb::FinishOutput(std::cout, std::cerr, exitCode);
}

}  // namespace hvldb
