// drawing_cli.cpp - options and help of the drawings.
#include "drawing_cli.h"

namespace hvldb {

// Appends to explain's footer, so it must run after that footer is set and before the exit-status
// table is added; AddExplain keeps that order.
void AddExplainDrawingOptions(CLI::App& explain, ExplainOptions& options) {
    explain.footer(explain.get_footer() +
                   "\nDrawn: hvldb explain 0x1008 --format svg > tree.svg\n"
                   "  hvldb explain 0x1008 --format svg --highlight -s 4=1 -s 9=0 -s 5=1 > walk.svg\n"
                   "A tree of more than 100 nodes is drawn as an overview: the item's leaves and the\n"
                   "paths to them, large subtrees without them as boxes that name their --node;\n"
                   "--full draws it whole. --format dot needs no graph-layout library; svg does.");
    // The IsMember validator puts "{text,svg,dot}" into the option's type name, which the
    // completion table turns into these three choices; any other word fails parsing.
    explain.add_option("--format", options.format, "text (the default), svg (a drawing) or dot (its graph text)")
        ->check(CLI::IsMember({"text", "svg", "dot"}));
    explain.add_flag("--only", options.only, "drawings: leave out the nodes that hold no leaf of the item");
    explain.add_flag("--full", options.full,
                     "drawings: draw the whole tree, also where it is large enough to be drawn as an overview");
    // N matches no completion kind, so the shell offers nothing for it.
    explain.add_option("--node", options.node,
                       "only the subtree below node N of the item's tree (an overview's boxes name theirs)")
        ->type_name("N");
    // Kept so that -s, -t and --settings-count can need it: any of them given without --highlight
    // is a parse error.
    CLI::Option* highlight =
        explain.add_flag("--highlight", options.highlight,
                         "drawings: mark the path the request of -s/-t walks and the leaf that answers it");
    // Without extra args, each -s takes exactly one INDEX=VALUE word, so "-s 4=1 -s 9=0" repeats
    // the option rather than letting one -s swallow the words after it.
    explain.add_option("-s,--setting", options.settings, "with --highlight: setting INDEX is VALUE; repeatable")
        ->type_name("INDEX=VALUE")
        ->allow_extra_args(false)
        ->needs(highlight);
    explain.add_option("-t,--string", options.strings, "with --highlight: string argument INDEX is TEXT; repeatable")
        ->type_name("INDEX=TEXT")
        ->allow_extra_args(false)
        ->needs(highlight);
    // So that a query replays as it was asked: the same three options.
    explain.add_option("--settings-count", options.settingCount,
                       "with --highlight: number of settings the request carries, as query takes it")
        ->type_name("N")
        ->needs(highlight);
}

// Only registers the subcommand and its option; the caller binds its run and appends the
// exit-status table to this footer.
CLI::App* AddReport(CLI::App& app, ReportOptions& options) {
    CLI::App* report = app.add_subcommand("report", "Write a browsable HTML report of the whole database");
    report->footer(
        "Writes index.html and a page per item into DIR: each item's drawn decision tree\n"
        "(a large one as an overview, with a page per folded subtree) and its answers under\n"
        "every combination the sweep tries, the static choice lists, the bundles, the layout\n"
        "table and the image check. The pages need nothing but a browser and open from the\n"
        "file system. Built without the graph-layout library, hvldb writes each drawing's\n"
        "graph text (.dot) in place of its picture.\n"
        "Example: hvldb report out/ && xdg-open out/index.html");
    // DIR makes the shell complete directories here; required, so leaving it out fails parsing.
    report->add_option("directory", options.directory, "where to write the report (made when missing)")
        ->type_name("DIR")
        ->required();
    return report;
}

}  // namespace hvldb
