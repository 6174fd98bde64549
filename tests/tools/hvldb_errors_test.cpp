// hvldb_errors_test.cpp - every subcommand's refusals and negative answers:
// the exit code and the one line that says what is wrong, with nothing of
// the command line reaching the terminal raw. The rows only one platform
// can have are in hvldb_errors_posix.cpp and hvldb_errors_win32.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hvldb_errors.h"
#include "hvldb_run.h"

namespace hvl::test {

// Found by the row's namespace: a case is named by its name alone.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

namespace {

// Each ErrorCase row becomes its own test of this one fixture; the fixture keeps no state of its
// own, since each test takes all it needs from its row.
class HvldbErrors : public testing::TestWithParam<ErrorCase> {};

// Checks three things per row: the exit code, that the row's message appears somewhere in the
// stream the row names, and that neither stream carries a raw control character. Rows with exit
// code 0 run through it as well, such as NoValue and the explain drawing rows, where the message
// is the expected answer rather than an error.
TEST_P(HvldbErrors, ExplainAndExitNonZero) {
    const ErrorCase& c = GetParam();
    // Rows may put ESC bytes and malformed UTF-8 into the arguments; the result holds the exit
    // code and both captured streams that the checks below read.
    const Outcome run = Hvldb(c.args);
    // Both streams go into the failure text, so a wrong exit code shows what hvldb actually
    // printed.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // Only the exact text "out" selects stdout; any other value of where, a misspelt one included,
    // falls to stderr. Both branches are lvalue members of run, so the reference binds to run's
    // own string and stays valid while run lives.
    const std::string& text = std::string(c.where) == "out" ? run.out : run.err;
    // A substring match, so a row can give a whole line or only a telling fragment, as
    // JsonAndJsonl does with "excludes". A doubled backslash in the expected text stands for the
    // escaped form hvldb prints: the argument "frob\x1B[2J" carries a real ESC byte, while the
    // message expects the four characters backslash, x, 1, B in its place.
    EXPECT_NE(text.find(c.message), std::string::npos) << "out: " << run.out << "\nerr: " << run.err;
    // Whatever the command line held, nothing reaches the terminal raw.
    EXPECT_EQ(RawControl(run.err), std::string::npos) << run.err;
    // stdout is checked too, even for rows whose message is on stderr, so answers such as query
    // results are held to the same rule as error lines.
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
}

// Rows shared by every platform. Exit codes: 0 success, 1 a negative answer such as an item not in
// the database, 2 a wrong argument, 3 an environment problem such as a library or pin file that
// cannot be loaded, read or written. Worked positions: in PrinterCutShort "ab" fills bytes 0 and
// 1, so the cut sequence E2 82 is reported at byte 2; in PrinterSurrogate "a" is byte 0, so ED A0
// 80 starts at byte 1; SettingValueTooLarge passes 4294967296, which is 2^32, one past the largest
// 32-bit value.
const ErrorCase kErrorCases[] = {
        // Bare hvldb shows where to start, on stderr.
        ErrorCase{"NoSubcommand", {}, 2, "err", "Usage: hvldb [OPTIONS] [SUBCOMMAND]"},
        ErrorCase{"UnknownSubcommand", {"frobnicate"}, 2, "err", "hvldb: unknown subcommand 'frobnicate'"},
        // Text from the command line is echoed with its control characters
        // escaped, wherever a message quotes it.
        ErrorCase{"UnknownSubcommandEscaped", {"frob\x1B[2J"}, 2, "err", "unknown subcommand 'frob\\x1B[2J'"},
        // A slip of the fingers, or the start of one name only, is answered
        // with the name meant; a word near two names or none with neither.
        ErrorCase{"SubcommandSuggested", {"quary", "root", "2"}, 2, "err",
                  "hvldb: unknown subcommand 'quary'; did you mean 'query'? (expected one of query, items, explain, "
                  "check, lint, sweep, pins, printers, diff, report, completion; see 'hvldb --help')"},
        ErrorCase{"SubcommandByItsStart", {"print"}, 2, "err",
                  "hvldb: unknown subcommand 'print'; did you mean 'printers'? (expected one of"},
        ErrorCase{"SubcommandNearTwo", {"p"}, 2, "err", "hvldb: unknown subcommand 'p' (expected one of"},
        ErrorCase{"OptionSuggested", {"items", "--sumary"}, 2, "err",
                  "hvldb items: unexpected argument --sumary; did you mean '--summary'? (see 'hvldb items --help')"},
        ErrorCase{"OptionWithValueSuggested", {"query", "root", "2", "--printr=office"}, 2, "err",
                  "hvldb query: unexpected argument --printr=office; did you mean '--printer'? (see 'hvldb query "
                  "--help')"},
        ErrorCase{"OptionNearTwo", {"query", "root", "2", "--set"}, 2, "err",
                  "hvldb query: unexpected argument --set (see 'hvldb query --help')"},
        ErrorCase{"GlobalOptionSuggested", {"--verison"}, 2, "err",
                  "hvldb: unknown option --verison; did you mean '--version'? (see 'hvldb --help')"},
        // A shell without a script is named with the one that has one.
        ErrorCase{"CompletionForAnotherShell", {"completion", "tcsh"}, 2, "err",
                  "hvldb completion: shell: hvldb writes completion for bash, fish and zsh only, not for 'tcsh' "
                  "(hvldb completion bash, hvldb completion fish, hvldb completion zsh) (see 'hvldb completion "
                  "--help')"},
        ErrorCase{"CompletionForPowerShell", {"completion", "powershell"}, 2, "err",
                  "hvldb writes completion for bash, fish and zsh only, not for 'powershell'"},
        // The argument parser's own findings, in hvldb's form.
        ErrorCase{"MissingItem", {"query", "drv"}, 2, "err", "hvldb query: missing ITEM (see 'hvldb query --help')"},
        // An item id alone: what is missing is the partition before it.
        ErrorCase{"MissingPartition", {"query", "0x0002"}, 2, "err",
                  "hvldb query: missing PARTITION: '0x0002' is an item id, and the partition comes before it, e.g. "
                  "hvldb query root 0x0002"},
        ErrorCase{"MissingPartitionDecimal", {"query", "2"}, 2, "err", "missing PARTITION: '2' is an item id"},
        ErrorCase{"NegativeSettingsCount", {"query", "drv", "0x1012", "--settings-count", "-1"}, 2, "err",
                  "hvldb query: malformed value '-1' of --settings-count (expected a number)"},
        ErrorCase{"UnknownOption", {"query", "drv", "0x1012", "--nope"}, 2, "err",
                  "hvldb query: unexpected argument --nope"},
        ErrorCase{"ExtraArgument", {"check", "extra"}, 2, "err", "hvldb check: unexpected argument extra"},
        // Left over words are named in the order typed.
        ErrorCase{"ExtraArgumentsInOrder", {"query", "root", "2", "--frob", "3"}, 2, "err",
                  "hvldb query: unexpected arguments --frob 3 (see"},
        // explain replays a query's --settings-count, with --highlight.
        ErrorCase{"ExplainSettingsCountNeedsHighlight", {"explain", "0x1012", "--settings-count", "95"}, 2, "err",
                  "hvldb explain: --settings-count requires --highlight"},
        ErrorCase{"UnknownGlobalOption", {"--nope"}, 2, "err", "hvldb: unknown option --nope"},
        // An option before the subcommand is hvldb's own, whatever follows.
        ErrorCase{"UnknownOptionBeforeSubcommand", {"--bogus", "query", "root", "2"}, 2, "err",
                  "hvldb: unknown option --bogus (see 'hvldb --help')"},
        ErrorCase{"JsonAndJsonl", {"sweep", "0x0002", "--json", "--jsonl"}, 2, "err", "excludes"},
        ErrorCase{"UnknownOptionEscaped", {"query", "drv", "0x1012", "--no\x1B[2J"}, 2, "err",
                  "hvldb query: unexpected argument --no\\x1B[2J"},
        ErrorCase{"MalformedCountEscaped", {"query", "drv", "0x1012", "--settings-count", "\x1B[2J"}, 2, "err",
                  "malformed value '\\x1B[2J' of --settings-count"},
        // Printer names that no platform takes, and text that is not UTF-8.
        ErrorCase{"PrinterEmpty", {"query", "root", "2", "--printer", ""}, 2, "err",
                  "hvldb query: --printer needs a name: an empty name names no printer"},
        ErrorCase{"PrinterOverlongSlash", {"query", "root", "2", "--printer", "\xC0\xAF"}, 2, "err",
                  "the printer name is not well-formed UTF-8 at byte 0 (C0 AF)"},
        ErrorCase{"PrinterSurrogate", {"query", "root", "2", "--printer", "a\xED\xA0\x80"}, 2, "err",
                  "not well-formed UTF-8 at byte 1 (ED A0 80)"},
        ErrorCase{"PrinterAboveU10FFFF", {"query", "root", "2", "--printer", "\xF4\x90\x80\x80"}, 2, "err",
                  "not well-formed UTF-8 at byte 0 (F4 90 80 80)"},
        ErrorCase{"PrinterCutShort", {"query", "root", "2", "--printer", "ab\xE2\x82"}, 2, "err",
                  "not well-formed UTF-8 at byte 2 (E2 82)"},
        ErrorCase{"UnknownPartition", {"query", "dvr", "0x1012"}, 2, "err",
                  "unknown partition 'dvr' (expected one of root, drv, lm, mnt, pa, sm)"},
        ErrorCase{"UnknownPartitionEscaped", {"query", "d\x1B[2J", "0x1012"}, 2, "err",
                  "unknown partition 'd\\x1B[2J'"},
        ErrorCase{"MalformedItem", {"query", "drv", "0x1G"}, 2, "err", "malformed item id '0x1G'"},
        ErrorCase{"MalformedItemEscaped", {"query", "drv", "0x\x1B[2J"}, 2, "err", "malformed item id '0x\\x1B[2J'"},
        ErrorCase{"ItemTooLarge", {"query", "drv", "0x10000"}, 2, "err", "malformed item id"},
        ErrorCase{"ItemOfAnotherPartition", {"query", "drv", "0x2001"}, 2, "err",
                  "item 0x2001 is outside the drv partition (0x1001-0x1FFF); it belongs to lm"},
        ErrorCase{"InternalItem", {"query", "drv", "0x5002"}, 2, "err", "ids 0x5000-0x5FFF are internal"},
        ErrorCase{"SettingWithoutValue", {"query", "drv", "0x1012", "-s", "52"}, 2, "err",
                  "malformed setting '52': expected INDEX=VALUE"},
        ErrorCase{"SettingValueNotNumber", {"query", "drv", "0x1012", "-s", "52=five"}, 2, "err",
                  "the value must be a 32-bit number"},
        ErrorCase{"SettingValueTooLarge", {"query", "drv", "0x1012", "-s", "5=4294967296"}, 2, "err",
                  "the value must be a 32-bit number"},
        ErrorCase{"SettingIndexNegative", {"query", "drv", "0x1012", "-s", "-1=0"}, 2, "err", "the index must be"},
        ErrorCase{"SettingBeyondCount", {"query", "drv", "0x1012", "-s", "52=0", "--settings-count", "10"}, 2, "err",
                  "setting 52 lies beyond --settings-count 10"},
        ErrorCase{"StringWithoutText", {"query", "root", "0x0012", "-t", "0"}, 2, "err", "expected INDEX=TEXT"},
        ErrorCase{"SettingEscaped", {"query", "drv", "0x1012", "-s", "52=\x1B[2J"}, 2, "err",
                  "malformed setting '52=\\x1B[2J': the value must be"},
        ErrorCase{"StringEscaped", {"query", "root", "0x0012", "-t", "\x1B[2J"}, 2, "err",
                  "malformed string argument '\\x1B[2J': expected INDEX=TEXT"},
        ErrorCase{"NoSuchItem", {"query", "drv", "0x1FFF"}, 1, "out", "RESULT_NO_ITEM (3), the item is not in the database"},
        ErrorCase{"NoValue", {"query", "drv", "0x1003", "-s", "28=8", "-s", "52=0"}, 0, "out", "29700 42000"},
        ErrorCase{"TooFewSettings", {"query", "drv", "0x1012"}, 1, "out", "RESULT_BAD_SETTINGS (-3)"},
        ErrorCase{"LayoutNeeds82Settings", {"query", "drv", "0x101E", "--settings-count", "81"}, 1, "out",
                  "RESULT_BAD_SETTINGS"},
        ErrorCase{"MissingString", {"query", "root", "0x0012"}, 1, "out", "RESULT_NO_STRING (-2)"},
        // An id not in the database is a negative answer in every subcommand.
        ErrorCase{"ExplainUnknownItem", {"explain", "0x1FFF"}, 1, "err", "item 0x1FFF is not in the database"},
        ErrorCase{"SweepUnknownItem", {"sweep", "0x1FFF"}, 1, "err", "hvldb sweep: item 0x1FFF is not in the database"},
        ErrorCase{"SweepInternalItem", {"sweep", "0x5002"}, 2, "err", "item 0x5002 is not a public item"},
        ErrorCase{"ItemsUnknownPartition", {"items", "nope"}, 2, "err", "unknown partition 'nope'"},
        ErrorCase{"ItemsUnknownPartitionEscaped", {"items", "n\x1B[2J"}, 2, "err", "unknown partition 'n\\x1B[2J'"},
        ErrorCase{"SweepMalformedItemEscaped", {"sweep", "0x\x1B[2J"}, 2, "err", "malformed item id '0x\\x1B[2J'"},
        ErrorCase{"ExplainMalformedItemEscaped", {"explain", "0x\x1B[2J"}, 2, "err",
                  "malformed item id '0x\\x1B[2J'"},
        // The graph text and the overviews need no layout library: the same in every build.
        ErrorCase{"ExplainDotInEveryBuild", {"explain", "0x1012", "--format", "dot"}, 0, "out",
                  "  n35 -> n492 [label=5];"},
        ErrorCase{"ExplainLargeTreeIsAnOverview", {"explain", "0x1008", "--format", "dot"}, 0, "out",
                  "overview: 369 of the tree's 729 nodes"},
        ErrorCase{"ExplainOverviewBoxNamesItsDrawing", {"explain", "0x5008", "--format", "dot"}, 0, "out",
                  "79 nodes, no leaf of 0x5008\\lhvldb explain 0x5008 --node 7\\l"},
        ErrorCase{"ExplainFullDrawsOtherItemsLeaves", {"explain", "0x1008", "--format", "dot", "--full"}, 0, "out",
                  "LeafInt8 0x5006"},
        ErrorCase{"ExplainNodeDrawsItsSubtree", {"explain", "0x5008", "--node", "7", "--format", "dot"}, 0, "out",
                  "label=\"0x5008 (internal), root node 0: the subtree below node 7\""},
        ErrorCase{"ExplainNodeAsText", {"explain", "0x1008", "--node", "1535"}, 0, "out",
                  "below node 1535\n[1535] SettingSwitch on s6, 3 cases\n"},
        ErrorCase{"ExplainNodeOutsideTheTree", {"explain", "0x1008", "--node", "7", "--format", "dot"}, 1, "err",
                  "hvldb explain: node 7 lies in no tree of 0x1008"},
        ErrorCase{"ExplainNodeMalformed", {"explain", "0x1008", "--node", "7x"}, 2, "err",
                  "malformed node index '7x' (expected a decimal number"},
        ErrorCase{"ExplainNodeOfATable", {"explain", "0x100D", "--node", "1"}, 1, "err",
                  "--node needs a decision tree, and 0x100D has none"},
        ErrorCase{"ExplainFullIsForDrawings", {"explain", "0x1008", "--full"}, 2, "err",
                  "--only, --highlight and --full apply to the drawings"},
#if !HVLDB_WITH_GRAPHVIZ
        // Only the SVG drawing needs the layout library.
        ErrorCase{"ExplainSvgNotInThisBuild", {"explain", "0x1008", "--format", "svg"}, 2, "err",
                  "hvldb explain: --format svg is not available in this build"},
#endif
        ErrorCase{"PinsUnreadableFile", {"pins", "--check", "no-such-dir/answers.pin"}, 3, "err",
                  "cannot read the pin file no-such-dir/answers.pin"},
        ErrorCase{"PinsCheckAndWrite", {"pins", "--check", "a.pin", "--write", "b.pin"}, 2, "err",
                  "hvldb pins: --check excludes --write"},
        ErrorCase{"PinsUnreadableFileEscaped", {"pins", "--check", "no-such-dir/\x1B[2J.pin"}, 3, "err",
                  "cannot read the pin file no-such-dir/\\x1B[2J.pin"},
        ErrorCase{"PinsUnwritableFileEscaped", {"pins", "--write", "no-such-dir/\x1B[2J.pin"}, 3, "err",
                  "cannot write the pin file no-such-dir/\\x1B[2J.pin"},
        ErrorCase{"LibraryNotThere", {"query", "root", "2", "--library", "no-such-dir/libnothing.so"}, 3, "err",
                  "hvldb query: cannot load the library no-such-dir/libnothing.so"},
        ErrorCase{"DiffLibraryNotThere", {"diff", "no-such-dir/a.so", "no-such-dir/b.so"}, 3, "err",
                  "hvldb diff: cannot load the library no-such-dir/a.so"},
        // The loader's own reason repeats the path: escaped as well.
        ErrorCase{"LibraryNotThereEscaped", {"sweep", "--library", "no-such-dir/\x1B[2J.so"}, 3, "err",
                  "hvldb sweep: cannot load the library no-such-dir/\\x1B[2J.so"},
};

// The shared rows, then the platform's own.
std::vector<ErrorCase> AllErrorCases() {
    // Copies the shared table as compiled. ExplainSvgNotInThisBuild is in it only when
    // HVLDB_WITH_GRAPHVIZ is zero; an undefined HVLDB_WITH_GRAPHVIZ counts as 0 in #if, so that
    // row is then kept as well.
    std::vector<ErrorCase> cases(std::begin(kErrorCases), std::end(kErrorCases));
    // Supplies the rows only this build's platform can have, such as POSIX paths and the loader's
    // own reason; the vector is returned by value and copied into cases below.
    const std::vector<ErrorCase> platform = PlatformErrorCases();
    // Appended after the shared rows, so the platform's rows run after them in the order listed; a
    // name repeated from the shared table would give two tests the same name.
    cases.insert(cases.end(), platform.begin(), platform.end());
    return cases;
}

// Names each instance by its row's name instead of the default index, so a failure reads
// Cases/HvldbErrors.ExplainAndExitNonZero/ItemTooLarge rather than a number that shifts whenever a
// row is added. Google Test refuses a name used twice or holding characters other than letters,
// digits and underscores, so every row name in both tables must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Cases, HvldbErrors,
    testing::ValuesIn(AllErrorCases()),
    [](const testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace hvl::test
