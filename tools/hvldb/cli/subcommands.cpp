// subcommands.cpp - each subcommand's options and help text. The type name
// of an argument (PARTITION, ITEM, FILE, PATH, DIR) says what it takes, in
// the help and to the shell's completion.
#include "subcommands.h"

#include <memory>

#include "check_command.h"
#include "completion_script.h"
#include "diff_command.h"
#include "drawing_cli.h"
#include "explain_command.h"
#include "items_command.h"
#include "lint_command.h"
#include "pins_command.h"
#include "printers_command.h"
#include "query_command.h"
#include "result_names.h"
#include "sweep_command.h"

namespace hvldb {
namespace {

// --library, query's and sweep's: the loader's own rule for what PATH names.
#if defined(_WIN32)
constexpr const char* kLibraryHelp =
    "answer through the DLL at PATH, loaded at run time; a PATH without '\\' or '/' is a name the loader looks "
    "for in hvldb's own folder first, then the system's folders, the working folder and PATH, so name a file here "
    "as .\\FILE";
// The Windows build's example names DLLs with backslash paths; the other branch names .so files.
constexpr const char* kDiffExample = "Example: hvldb diff old\\hvl_vrx708kt.dll build\\bin\\hvl_vrx708kt.dll";
// The printers summary and footer follow each platform's printer-data source: the spooler here,
// NAME.reg files in a store directory otherwise.
constexpr const char* kPrintersSummary = "List the spooler's printers and the printer data the model reads";
constexpr const char* kPrintersFooter =
    "Each printer of the spooler (local printers and connections) with the values\n"
    "of its printer data that the model reads (the names item 0x0008 gives), decoded:\n"
    "dword, text or binary. Use a name with 'hvldb query ... --printer NAME'.";
#else
// Here the loader searches its own path rather than hvldb's folder first, so a bare name is not
// looked up beside hvldb.
constexpr const char* kLibraryHelp =
    "answer through the shared library at PATH, loaded at run time; a PATH without '/' is a name the loader looks "
    "for on its search path (LD_LIBRARY_PATH, the system's folders), so name a file here as ./FILE";
constexpr const char* kDiffExample = "Example: hvldb diff old/libhvl_vrx708kt.so build/libhvl_vrx708kt.so";
constexpr const char* kPrintersSummary = "List the printers of the printer-data store and their values";
constexpr const char* kPrintersFooter =
    "The store directory read, then each printer (a NAME.reg file there) with its\n"
    "values decoded: dword, text or binary; each name once, with the value a lookup\n"
    "of that name reads. Use a name with 'hvldb query ... --printer NAME'.";
#endif

// Every subcommand's footer ends with the one exit-status table.
std::string Footer(const std::string& text) { return text + "\n\n" + kExitStatusTable; }

// Ties parsed options to the function that runs them. The options sit in a shared_ptr that the run
// lambda copies, because the parser writes into their fields after the Add function returns; the
// empty third field means no message of its own for a missing argument.
template <typename Options, typename Run>
Subcommand Bind(CLI::App* app, std::shared_ptr<Options> options, Run run) {
    // The lambda holds its own copies of options and run, so the Subcommand can be moved into the
    // returned vector freely.
    return {app, [options, run](std::ostream& out, std::ostream& err) { return run(*options, out, err); }, {}};
}

// Each Add function follows one pattern: shared options, a subcommand whose footer ends in the
// exit-status table, typed options, then Bind.
Subcommand AddQuery(CLI::App& app) {
    // Shared rather than local: add_option keeps references to these fields and writes them during
    // parsing.
    auto options = std::make_shared<QueryOptions>();
    CLI::App* query = app.add_subcommand("query", "Ask one item through the library's public entry points");
    query->footer(Footer(
        "Examples:\n"
        "  hvldb query root 0x0002                    the driver version text\n"
        "  hvldb query drv 0x1012 -s 52=0 -s 5=1      a choice list\n"
        "  hvldb query drv 0x1019 -s 4=1 -s 5=1 -s 7=7 -s 8=1 -s 6=2 -s 28=9 --settings-count 95\n"
        "Unset settings are 0; the request carries settings up to the highest index given\n"
        "unless --settings-count says otherwise. A printer the store does not hold is\n"
        "warned of, and the query runs without its printer data. Exit status 0 means\n"
        "RESULT_OK, 1 any other result."));
    // PARTITION makes the shell offer the partition names; required, so leaving it out is a
    // RequiredError, which query answers with its own message below.
    query->add_option("partition", options->partition, "root, drv, lm, mnt, pa or sm (any case)")
        ->type_name("PARTITION")
        ->required();
    // ITEM makes the shell offer the item ids of the built-in image, narrowed by the partition
    // given before it.
    query->add_option("item", options->item, "item id, decimal or 0x-hex")->type_name("ITEM")->required();
    // One INDEX=VALUE word per -s; repeat the option for more settings, as the footer's examples
    // do.
    query->add_option("-s,--setting", options->settings, "set setting INDEX to VALUE (decimal or 0x-hex); repeatable")
        ->type_name("INDEX=VALUE")
        ->allow_extra_args(false);
    query->add_option("-t,--string", options->strings, "set string argument INDEX to TEXT; repeatable")
        ->type_name("INDEX=TEXT")
        ->allow_extra_args(false);
    // N is no completion kind, so the shell offers nothing here.
    query->add_option("--settings-count", options->settingCount, "number of settings the request carries")
        ->type_name("N");
    // PRINTER makes the shell run 'hvldb printers --names' for its choices.
    query->add_option("--printer", options->printer, "printer name to open from the printer-data store (UTF-8)")
        ->type_name("PRINTER");
    // PATH completes file names, as FILE does.
    query->add_option("--library", options->library, kLibraryHelp)
        ->type_name("PATH");
    query->add_flag("--json", options->json, "print one JSON document (format in docs/hvldb.md)");
    Subcommand bound = Bind(query, options, RunQueryCommand);
    // Only query sets this: when parsing fails for a missing argument and query was named, the
    // main prints what MissingPartitionMessage returns, and the parser's own line when it returns
    // nothing.
    bound.missingArgument = [options] { return MissingPartitionMessage(*options); };
    return bound;
}

Subcommand AddItems(CLI::App& app) {
    auto options = std::make_shared<ItemsOptions>();
    CLI::App* items = app.add_subcommand("items", "List every item a caller can ask and how it is answered");
    items->footer(Footer(
        "One line per item: its id, partition, how the library answers it (tree,\n"
        "database list, strict list, static list, bundle with its member nodes, layout),\n"
        "the kinds of the leaves that answer it, and the settings (sN) and string\n"
        "arguments its answer depends on. The counts go to stderr, or with --summary\n"
        "alone to the output.\n"
        "Example: hvldb items drv"));
    // Optional, unlike query's; the zsh completion adds 'internal' to the partition names only
    // when the command is items.
    items->add_option("partition", options->partition, "only this partition (root, drv, lm, mnt, pa, sm, internal)")
        ->type_name("PARTITION");
    items->add_flag("--all", options->all, "also list the Internal items, which no entry point answers");
    items->add_flag("--summary", options->summary, "print the number of items per partition instead of the list");
    items->add_flag("--json", options->json, "print one JSON array (format in docs/hvldb.md)");
    return Bind(items, options, RunItemsCommand);
}

Subcommand AddExplain(CLI::App& app) {
    auto options = std::make_shared<ExplainOptions>();
    CLI::App* explain = app.add_subcommand("explain", "Print an item's decision tree");
    // The footer is built in three steps that must stay in this order: this text, the drawing
    // lines AddExplainDrawingOptions appends, then Footer's exit-status table last.
    explain->footer(
        "Selectors with their cases, guards and leaves with their stored values, from the\n"
        "built-in image. [N] is a node index. Branches without a leaf of the item are\n"
        "summarised unless --all is given.\n"
        "Example: hvldb explain 0x1012");
    explain->add_option("item", options->item, "item id, decimal or 0x-hex")->type_name("ITEM")->required();
    // Explain's --all fills the field named everything.
    explain->add_flag("--all", options->everything, "also show branches that hold no leaf of the item");
    AddExplainDrawingOptions(*explain, *options);
    explain->footer(Footer(explain->get_footer()));
    return Bind(explain, options, RunExplainCommand);
}

Subcommand AddCheck(CLI::App& app) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand("check", "Verify the built-in database image and print its figures");
    check->footer(Footer("Exit status 0 when every invariant holds, 1 when any is broken (each is printed)."));
    check->add_flag("--json", options->json, "print one JSON document");
    return Bind(check, options, RunCheckCommand);
}

Subcommand AddLint(CLI::App& app) {
    auto options = std::make_shared<LintOptions>();
    CLI::App* lint = app.add_subcommand("lint", "Check the built-in model for what it cannot mean");
    lint->footer(Footer(
        "Cases that first match never reaches, case and guard values that a setting's\n"
        "static choice list never offers, masked cases with bits outside the mask,\n"
        "choice lists whose default is not among their entries or that are empty,\n"
        "leaves, items, bundle members and layout rows that no request reaches. One\n"
        "finding a line, grouped by rule: the model line that made the node, the item,\n"
        "what was found and what was expected. Findings the model's maintainers have\n"
        "reviewed are listed with their reason in the accepted findings\n"
        "(src/hvl/hvlmodel/vrx708kt/model/accepted_findings.txt, built in); any other\n"
        "finding exits 1."));
    // FILE makes the shell complete file names for the accepted-findings file.
    lint->add_option("--accepted", options->acceptedPath, "read the accepted findings from FILE instead")
        ->type_name("FILE");
    lint->add_flag("--json", options->json, "print one JSON array of the findings");
    return Bind(lint, options, RunLintCommand);
}

Subcommand AddSweep(CLI::App& app) {
    auto options = std::make_shared<SweepOptions>();
    CLI::App* sweep = app.add_subcommand("sweep", "Answer every item under every combination its tests tell apart");
    sweep->footer(Footer(
        "For each public item, the values that its decision trees test (plus one value\n"
        "that no case tests) are tried wherever a tree reads a setting or string, and the\n"
        "answer is printed on one line: partition, item, arguments, result, size, value.\n"
        "The output is sorted and the same on every run, so two sweeps can be compared:\n"
        "  hvldb sweep > before.txt   (edit the model, rebuild)   hvldb sweep > after.txt\n"
        "  diff before.txt after.txt\n"
        "--jsonl writes one JSON object per answer as it goes, its value as 'query --json'\n"
        "gives it. An id not in the database exits 1."));
    // Where its field takes more than one value, the completion table lets the shell offer item
    // ids again for each further word.
    sweep->add_option("items", options->items, "only these items (ids, decimal or 0x-hex)")->type_name("ITEM");
    // Kept so --jsonl can exclude it: giving both is a parse error.
    CLI::Option* json = sweep->add_flag("--json", options->json, "print one JSON array (format in docs/hvldb.md)");
    sweep->add_flag("--jsonl", options->jsonl, "print one JSON object per answer and line, streamed")->excludes(json);
    sweep->add_option("--library", options->library, kLibraryHelp)
        ->type_name("PATH");
    return Bind(sweep, options, RunSweepCommand);
}

Subcommand AddPins(CLI::App& app) {
    auto options = std::make_shared<PinsOptions>();
    CLI::App* pins = app.add_subcommand("pins", "Pin every item's answers: a count and a digest of its sweep lines");
    pins->footer(Footer(
        "One line per public item: partition, item, the number of lines 'hvldb sweep'\n"
        "prints for it and a 64-bit FNV-1a digest of them. Without an option the pins\n"
        "are printed. --check names each item whose answers differ from the file, with\n"
        "its answer count before and after (exit code 1). After a deliberate change of\n"
        "the model:\n"
        "  hvldb pins --write tests/answers/answers.pin   and review the file's diff"));
    // --write excludes --check, so one run either compares or writes the pin file; with neither,
    // the pins are printed.
    CLI::Option* check = pins->add_option("--check", options->checkPath, "compare with this pin file")->type_name("FILE");
    pins->add_option("--write", options->writePath, "write the pins to this file")->type_name("FILE")->excludes(check);
    return Bind(pins, options, RunPinsCommand);
}

Subcommand AddPrinters(CLI::App& app) {
    auto options = std::make_shared<PrintersOptions>();
    CLI::App* printers = app.add_subcommand("printers", kPrintersSummary);
    printers->footer(Footer(kPrintersFooter));
    // The zsh completion runs 'hvldb printers --names' and reads its output one name per line, so
    // it depends on this output's format.
    printers->add_flag("--names", options->names, "print only the printers' names, one a line");
    return Bind(printers, options, RunPrintersCommand);
}

Subcommand AddDiff(CLI::App& app) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App* diff = app.add_subcommand("diff", "Compare the answers of two builds of the library");
    diff->footer(Footer(
        "Both shared libraries are loaded at run time and asked every request 'hvldb\n"
        "sweep' makes with the built-in image and with each build's own model, read\n"
        "from the hvldb of that build ('sweep --jsonl'; found in its build tree,\n"
        "beside it or in its prefix's bin/, else given with --old-hvldb/--new-hvldb).\n"
        "Per item, each request whose answers differ is printed with the old answer\n"
        "and the new one. Nothing is printed, and the exit status is 0, when every\n"
        "answer is the same; 3 when a build's model cannot be learnt (what was not\n"
        "asked is said). --classify names the version the change needs.\n" +
        std::string(kDiffExample)));
    // Both libraries are required positionals of type PATH, so the shell completes file names for
    // them.
    diff->add_option("old", options->oldLibrary, "the library answering first (a PATH as --library takes it)")
        ->required()
        ->type_name("PATH");
    diff->add_option("new", options->newLibrary, "the shared library to compare with it")->required()->type_name("PATH");
    CLI::Option* json = diff->add_flag("--json", options->json, "print one JSON array of the items that differ");
    // Classify and JSON output cannot be combined; giving both is a parse error.
    diff->add_flag("--classify", options->classify,
                   "print one line: none, additive, content or interface, with the counts")
        ->excludes(json);
    diff->add_option("--old-hvldb", options->oldHvldb, "the hvldb built with OLD, which gives OLD's model")
        ->type_name("PATH");
    diff->add_option("--new-hvldb", options->newHvldb, "the hvldb built with NEW, which gives NEW's model")
        ->type_name("PATH");
    return Bind(diff, options, RunDiffCommand);
}

Subcommand AddReportCommand(CLI::App& app) {
    auto options = std::make_shared<ReportOptions>();
    // AddReport sets the report footer without the exit-status table; Footer appends it here, once
    // the subcommand exists.
    CLI::App* report = AddReport(app, *options);
    report->footer(Footer(report->get_footer()));
    return Bind(report, options, RunReportCommand);
}

Subcommand AddCompletion(CLI::App& app) {
    // A bare string rather than an options struct, since the shell name is completion's only
    // argument.
    auto shell = std::make_shared<std::string>();
    CLI::App* completion = app.add_subcommand("completion", "Print the shell completion script for hvldb");
    completion->footer(Footer(
        "The script completes the subcommands, their options, the partitions, the item\n"
        "ids of the built-in image, the --format choices and file names, all read from\n"
        "this hvldb. The packages install the bash one; to use it from a build:\n"
        "  source <(hvldb completion bash)\n"
        "and in zsh, after compinit, source <(hvldb completion zsh)."));
    // A shell hvldb writes no script for is named with those it writes for.
    const CLI::Validator shells(
        [](std::string& name) {
            // The validator accepts by returning an empty string; any other string is the error
            // message, so 'hvldb completion tcsh' names the three shells hvldb does write for.
            return name == "bash" || name == "fish" || name == "zsh"
                       ? std::string()
                       : "hvldb writes completion for bash, fish and zsh only, not for '" + name +
                             "' (hvldb completion bash, hvldb completion fish, hvldb completion zsh)";
        },
        "{bash,fish,zsh}");
    // The validator's description "{bash,fish,zsh}" reaches the option's type name, so the
    // completion table offers these three shells as a Choice; required, so a bare 'hvldb
    // completion' fails parsing.
    completion->add_option("shell", *shell, "the shell the script is for")->check(shells)->required();
    // The run holds the parsed shell's string, which the option writes into
    // when the command line is parsed, after this function has returned.
    return {completion, [&app, shell](std::ostream& out, std::ostream&) {
                // Only fish and zsh are tested, and every other value gets the bash script; the
                // validator leaves bash as the only other value. app is captured by reference, so
                // the parser must outlive the returned run.
                out << (*shell == "fish"  ? FishCompletionScript(app)
                        : *shell == "zsh" ? ZshCompletionScript(app)
                                          : BashCompletionScript(app));
                // Success whatever the write does; HvldbMain's FinishOutput turns stream failures
                // into the exit status.
                return kExitOk;
            }, {}};
}

}  // namespace

// The order of this list is the order of registration, so it sets the subcommands' help order and
// the completion table's order; the main runs the first parsed subcommand it finds here.
std::vector<Subcommand> AddSubcommands(CLI::App& app) {
    return {AddQuery(app), AddItems(app),    AddExplain(app), AddCheck(app),        AddLint(app),    AddSweep(app),
            AddPins(app),  AddPrinters(app), AddDiff(app),    AddReportCommand(app), AddCompletion(app)};
}

}  // namespace hvldb
