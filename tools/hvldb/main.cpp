// main.cpp - hvldb's command line: subcommands, options and help texts.
#include <CLI/CLI.hpp>

#include <iostream>

#include "check_command.h"
#include "drawing_cli.h"
#include "explain_command.h"
#include "items_command.h"
#include "partitions.h"
#include "pins_command.h"
#include "query_command.h"
#include "sweep_command.h"
#include "result_names.h"

namespace {

constexpr const char* kDescription =
    "hvldb - inspect the VRX-708KT model database.\n"
    "Ask it any item the library answers, list and explain the items, check the\n"
    "database image, sweep every answer for review and pin them all.";

void AddQuery(CLI::App& app, hvldb::QueryOptions& options) {
    CLI::App* query = app.add_subcommand("query", "Ask one item through the library's public entry points");
    query->footer(
        "Examples:\n"
        "  hvldb query root 0x0002                    the driver version text\n"
        "  hvldb query drv 0x1012 -s 52=0 -s 5=1      a choice list\n"
        "  hvldb query drv 0x1019 -s 4=1 -s 5=1 -s 7=7 -s 8=1 -s 6=2 -s 28=9 --settings-count 95\n"
        "Unset settings are 0; the request carries settings up to the highest index given\n"
        "unless --settings-count says otherwise. Exit code: 0 RESULT_OK, 1 any other result,\n"
        "2 a wrong command line.");
    query->add_option("partition", options.partition, "root, drv, lm, mnt, pa or sm (any case)")->required();
    query->add_option("item", options.item, "item id, decimal or 0x-hex")->required();
    query->add_option("-s,--setting", options.settings, "set setting INDEX to VALUE (decimal or 0x-hex); repeatable")
        ->type_name("INDEX=VALUE")
        ->allow_extra_args(false);
    query->add_option("-t,--string", options.strings, "set string argument INDEX to TEXT; repeatable")
        ->type_name("INDEX=TEXT")
        ->allow_extra_args(false);
    query->add_option("--settings-count", options.settingCount, "number of settings the request carries")
        ->type_name("N");
    query->add_option("--printer", options.printer, "printer name to open from the printer-data store")
        ->type_name("NAME");
    query->add_flag("--json", options.json, "print one JSON document (format in the README)");
}

void AddItems(CLI::App& app, hvldb::ItemsOptions& options) {
    CLI::App* items = app.add_subcommand("items", "List the items of the database and what they depend on");
    items->footer(
        "One line per item of the index: its id, partition, the kinds of the leaves that\n"
        "answer it, and the settings (sN) and string arguments its answer depends on.\n"
        "Example: hvldb items drv");
    items->add_option("partition", options.partition, "only this partition (root, drv, lm, mnt, pa, sm, internal)");
    items->add_flag("--json", options.json, "print one JSON array (format in the README)");
}

void AddExplain(CLI::App& app, hvldb::ExplainOptions& options) {
    CLI::App* explain = app.add_subcommand("explain", "Print an item's decision tree");
    explain->footer(
        "Selectors with their cases, guards and leaves with their stored values, from the\n"
        "built-in image. [N] is a node index. Branches without a leaf of the item are\n"
        "summarised unless --all is given.\n"
        "Example: hvldb explain 0x1012");
    explain->add_option("item", options.item, "item id, decimal or 0x-hex")->required();
    explain->add_flag("--all", options.everything, "also show branches that hold no leaf of the item");
    hvldb::AddExplainDrawingOptions(*explain, options);
}

void AddCheck(CLI::App& app, hvldb::CheckOptions& options) {
    CLI::App* check = app.add_subcommand("check", "Verify the built-in database image and print its figures");
    check->footer("Exit code 0 when every invariant holds, 1 when any is broken (each is printed).");
    check->add_flag("--json", options.json, "print one JSON document");
}

void AddSweep(CLI::App& app, hvldb::SweepOptions& options) {
    CLI::App* sweep = app.add_subcommand("sweep", "Answer every item under every combination its tests tell apart");
    sweep->footer(
        "For each public item, the values that its decision trees test (plus one value\n"
        "that no case tests) are tried wherever a tree reads a setting or string, and the\n"
        "answer is printed on one line: partition, item, arguments, result, size, value.\n"
        "The output is sorted and the same on every run, so two sweeps can be compared:\n"
        "  hvldb sweep > before.txt   (edit the model, rebuild)   hvldb sweep > after.txt\n"
        "  diff before.txt after.txt");
    sweep->add_option("items", options.items, "only these items (ids, decimal or 0x-hex)");
    sweep->add_flag("--json", options.json, "print one JSON array (format in the README)");
}

void AddPins(CLI::App& app, hvldb::PinsOptions& options) {
    CLI::App* pins = app.add_subcommand("pins", "Pin every item's answers: a count and a digest of its sweep lines");
    pins->footer(
        "One line per public item: partition, item, the number of lines 'hvldb sweep'\n"
        "prints for it and a 64-bit FNV-1a digest of them. Without an option the pins\n"
        "are printed. --check names each item whose answers differ from the file, with\n"
        "its answer count before and after (exit code 1). After a deliberate change of\n"
        "the model:\n"
        "  hvldb pins --write tests/answers/answers.pin   and review the file's diff");
    CLI::Option* check = pins->add_option("--check", options.checkPath, "compare with this pin file")->type_name("FILE");
    pins->add_option("--write", options.writePath, "write the pins to this file")->type_name("FILE")->excludes(check);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{kDescription, "hvldb"};
    app.require_subcommand(1);
    app.footer("Run 'hvldb SUBCOMMAND --help' for the options of one subcommand.");

    hvldb::QueryOptions queryOptions;
    AddQuery(app, queryOptions);
    hvldb::ItemsOptions itemsOptions;
    AddItems(app, itemsOptions);
    hvldb::ExplainOptions explainOptions;
    AddExplain(app, explainOptions);
    hvldb::CheckOptions checkOptions;
    AddCheck(app, checkOptions);
    hvldb::SweepOptions sweepOptions;
    AddSweep(app, sweepOptions);
    hvldb::PinsOptions pinsOptions;
    AddPins(app, pinsOptions);
    hvldb::ReportOptions reportOptions;
    hvldb::AddReport(app, reportOptions);

    // CLI11 would report a mistyped subcommand only as a missing one.
    const auto known = app.get_subcommands([&](CLI::App* sub) { return argc > 1 && sub->check_name(argv[1]); });
    if (argc > 1 && argv[1][0] != '-' && known.empty()) {
        std::cerr << "hvldb: unknown subcommand '" << argv[1]
                  << "' (expected query, items, explain, check, sweep, pins or report; see hvldb --help)\n";
        return hvldb::kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return hvldb::kExitUsage;
    }

    if (app.got_subcommand("query")) return hvldb::RunQueryCommand(queryOptions, std::cout, std::cerr);
    if (app.got_subcommand("items")) return hvldb::RunItemsCommand(itemsOptions, std::cout, std::cerr);
    if (app.got_subcommand("explain")) return hvldb::RunExplainCommand(explainOptions, std::cout, std::cerr);
    if (app.got_subcommand("sweep")) return hvldb::RunSweepCommand(sweepOptions, std::cout, std::cerr);
    if (app.got_subcommand("pins")) return hvldb::RunPinsCommand(pinsOptions, std::cout, std::cerr);
    if (app.got_subcommand("check")) return hvldb::RunCheckCommand(checkOptions, std::cout, std::cerr);
    if (app.got_subcommand("report")) return hvldb::RunReportCommand(reportOptions, std::cout, std::cerr);
    return hvldb::kExitUsage;
}
