// command_line.cpp - the program's description, its own options and footer.
#include "command_line.h"

#include <string>

#include "result_names.h"

namespace hvldb {
namespace {

constexpr const char* kDescription =
    "hvldb - inspect the VRX-708KT model database.\n"
    "Ask it any item the library answers, list and explain the items, check the\n"
    "database image, sweep every answer for review and pin them all, list the\n"
    "printers whose printer data the library reads, and compare two builds of the\n"
    "library.";

}  // namespace

CommandLine MakeCommandLine() {
    CommandLine line;
    line.app = std::make_unique<CLI::App>(kDescription, "hvldb");
    line.version = std::make_unique<bool>(false);
    CLI::App& app = *line.app;
    // Options are -x and --name on every platform: a Windows build would
    // otherwise take an argument starting with '/' (a path: diff's OLD) for
    // an option. Set before the subcommands, which inherit it.
    app.allow_windows_style_options(false);
    app.require_subcommand(0, 1);
    app.footer("Run 'hvldb SUBCOMMAND --help' for the options of one subcommand.\n\n" + std::string(kExitStatusTable));
    app.add_flag("--version", *line.version, "print the versions of hvldb, the image format and the model, then exit");
    line.subcommands = AddSubcommands(app);
    return line;
}

}  // namespace hvldb
