// hvldb end to end: the program run as a user runs it, against the model's
// built-in image, in plain and JSON output, with its errors and exit codes.
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>

#include "spooler_printer.h"
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "answer_digest.h"
#include "hvlapi_version.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

#if defined(_WIN32)
// cmd.exe quoting: every argument in double quotes (none of the tests' own
// arguments holds one), the whole line once more, as cmd /c strips a pair.
std::string Quote(const std::string& arg) { return "\"" + arg + "\""; }
std::string CommandLine(const std::string& line) { return "\"" + line + "\""; }
// hvldb.exe sits beside the test program.
std::string HvldbProgram() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string program(path, length);
    return program.substr(0, program.find_last_of("\\/") + 1) + "hvldb.exe";
}
int ProcessId() { return static_cast<int>(GetCurrentProcessId()); }
FILE* OpenPipe(const std::string& command) { return _popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) { return _pclose(pipe); }  // the program's exit code
#else
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
std::string CommandLine(const std::string& line) { return line; }
std::string HvldbProgram() { return HVLDB_PATH; }
int ProcessId() { return static_cast<int>(getpid()); }
FILE* OpenPipe(const std::string& command) { return popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) {
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

Outcome Hvldb(const std::vector<std::string>& args) {
    // CTest runs test cases in parallel processes, and Windows may hold a
    // file a moment after the program that wrote it has ended: one file per
    // process and run.
    static int runs = 0;
    const std::string errPath = testing::TempDir() + "hvldb_stderr_" + std::to_string(ProcessId()) + "_" +
                                std::to_string(++runs) + ".txt";
    std::string command = Quote(HvldbProgram());
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " 2>" + Quote(errPath);
    Outcome run;
    FILE* pipe = OpenPipe(CommandLine(command));
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.out.append(chunk.data(), got);
    run.exitCode = ClosePipe(pipe);
    {
        std::ifstream err(errPath);
        std::stringstream text;
        text << err.rdbuf();
        run.err = text.str();
    }  // closed before removal: Windows cannot remove an open file
    std::remove(errPath.c_str());
    return run;
}

nlohmann::json Json(const Outcome& run) {
    EXPECT_TRUE(nlohmann::json::accept(run.out))
        << "exit " << run.exitCode << "; stdout: " << run.out << "; stderr: " << run.err;
    return nlohmann::json::parse(run.out, nullptr, false);
}

const std::vector<std::string> kLayoutRow0 = {"-s", "4=1", "-s", "9=0", "-s", "5=1", "-s", "8=1", "-s", "6=2", "-s", "81=0"};

// Where text holds a byte a terminal would obey (a control character other
// than the line end, or DEL), or npos.
std::size_t RawControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return i;
    }
    return std::string::npos;
}

std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// One item of each answer shape: what the plain output must show.
struct PlainCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;  // substrings, each expected in the output
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class HvldbQueryPlain : public testing::TestWithParam<PlainCase> {};

TEST_P(HvldbQueryPlain, PrintsTheDecodedValue) {
    const Outcome run = Hvldb(GetParam().args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : GetParam().lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HvldbQueryPlain,
    testing::Values(
        PlainCase{"Text", {"query", "ROOT", "0x0002"}, {"root 0x0002: RESULT_OK (0), 10 bytes", "text: \"1.50\""}},
        PlainCase{"Numbers", {"query", "drv", "4099", "-s", "28=9"}, {"2 numbers: 21000 29700"}},
        // The Overview's example: the default (value 7) carries mark 2.
        PlainCase{"ChoiceList",
                  {"query", "drv", "0x1012", "-s", "52=0", "-s", "5=1"},
                  {"40 bytes", "2 choices", "value  label  detail  flag  default", "* 7      15302  0       0     2",
                   "  4      15301  0       0     0"}},
        PlainCase{"Bundle",
                  {"query", "drv", "0x1019", "-s", "4=1", "-s", "9=0", "-s", "5=1", "-s", "8=1", "-s", "6=2", "-s",
                   "7=7", "-s", "28=9", "-s", "52=0", "-s", "81=0"},
                  {"0000  ESC ( a  len 1: 01", "0006  ESC ( b  len 1: 01", "000C  ESC ( c  len 3: 10 01 00",
                   "ESC ( d  len 4: 01 68 01 68  (base=360 resolution=360)", "ESC ( t  len 3: 01 00 01",
                   "ESC ( p  len 8: 02 A6 00 00 01 E0 00 00  (length=678 width=480)", "ESC ( l  len 2: 14 00"}},
        PlainCase{"BundleWithFlagCommand",
                  {"query", "drv", "0x1018", "-s", "79=0x800000", "-s", "80=5", "--settings-count", "81"},
                  {"19 bytes", "ESC [ K  len 2: 00 0F", "ESC ( $  len 7: 01 00 01 00 05 00 01  (flag=1 value=5 mode=1)"}},
        PlainCase{"Layout",
                  With({"query", "drv", "0x101E"}, kLayoutRow0),
                  {"192 bytes", "w0:  72 0 8 256 1 0 1 0 0 360 360 360", "record B (bytes 48-87), 16-bit words: all 20 zero",
                   "w0:  13 7 3 0 21590 0 27940 0", "record D (bytes 124-171)", "bytes 172-191"}},
        // String arguments are named as the sweep and the report name them.
        PlainCase{"ItemsNameStringArgumentsAsT",
                  {"items", "root"},
                  {"LeafText    -              t0            printer-data value name of the three-letter code in string 0\n"}},
        // Each count says what it counts: what a caller can ask, the internal
        // items besides, and the index's entries.
        PlainCase{"ItemsCountWhatACallerCanAsk", {"items", "--summary"}, {"140 items a caller can ask: root 26, "}},
        PlainCase{"ItemsAllCountTheInternalOnesApart",
                  {"items", "--all", "--summary"},
                  {"152 items, 140 a caller can ask and 12 internal: root 26, ", ", internal 12\n"}},
        PlainCase{"CheckCountsIndexEntries",
                  {"check"},
                  {"index entries 143 (items with a decision tree, internal ones included)"}}),
    [](const testing::TestParamInfo<PlainCase>& param) { return std::string(param.param.name); });

TEST(HvldbQueryJson, TextAndNumbers) {
    const nlohmann::json text = Json(Hvldb({"query", "root", "2", "--json"}));
    EXPECT_EQ(text["partition"], "root");
    EXPECT_EQ(text["item"], "0x0002");
    EXPECT_EQ(text["result"], "RESULT_OK");
    EXPECT_EQ(text["code"], 0);
    EXPECT_EQ(text["size"], 10);
    EXPECT_EQ(text["value"]["type"], "text");
    EXPECT_EQ(text["value"]["text"], "1.50");
    EXPECT_EQ(text["value"]["hex"], "31002e00350030000000");

    const nlohmann::json numbers = Json(Hvldb({"query", "drv", "0x1003", "-s", "28=9", "--json"}));
    EXPECT_EQ(numbers["request"]["settingCount"], 29);
    EXPECT_EQ(numbers["request"]["settings"]["28"], 9);
    EXPECT_EQ(numbers["value"]["numbers"], nlohmann::json::array({21000, 29700}));
}

TEST(HvldbQueryJson, ChoiceListMarksTheDefault) {
    const nlohmann::json json = Json(Hvldb({"query", "drv", "0x1012", "-s", "52=0", "-s", "5=261", "--json"}));
    ASSERT_EQ(json["value"]["type"], "choices");
    const auto& choices = json["value"]["choices"];
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0]["value"], 7);
    EXPECT_EQ(choices[0]["label"], 15302);
    EXPECT_EQ(choices[0]["default"], false);
    // Under s5 = 261 the default moves to value 4.
    EXPECT_EQ(choices[1]["value"], 4);
    EXPECT_EQ(choices[1]["label"], 15301);
    EXPECT_EQ(choices[1]["defaultMark"], 2);
    EXPECT_EQ(choices[1]["default"], true);
}

TEST(HvldbQueryJson, BundleCommandsAndLayoutRecords) {
    const nlohmann::json bundle = Json(Hvldb({"query", "drv", "0x101D", "--json"}));
    EXPECT_EQ(bundle["value"]["hex"], "1b2865020000010c");
    const auto& commands = bundle["value"]["commands"];
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]["type"], "escape");
    EXPECT_EQ(commands[0]["command"], "ESC ( e");
    EXPECT_EQ(commands[0]["parameterLength"], 2);
    EXPECT_EQ(commands[0]["parameters"], "0001");
    EXPECT_EQ(commands[1]["type"], "formfeed");
    EXPECT_EQ(commands[1]["offset"], 7);

    const nlohmann::json layout = Json(Hvldb(With({"query", "drv", "0x101E", "--json"}, kLayoutRow0)));
    EXPECT_EQ(layout["size"], 192);
    const auto& records = layout["value"]["records"];
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2]["name"], "C");
    EXPECT_EQ(records[2]["offset"], 88);
    EXPECT_EQ(records[2]["words"][4], 21590);
    EXPECT_EQ(records[3]["offset"], 124);
}

TEST(HvldbQueryJson, AnswerWithoutValueHasNullValue) {
    const Outcome run = Hvldb({"query", "drv", "0x101A", "--json"});
    EXPECT_EQ(run.exitCode, 1);
    const nlohmann::json json = Json(run);
    EXPECT_EQ(json["result"], "RESULT_NO_VALUE");
    EXPECT_EQ(json["code"], 1);
    EXPECT_TRUE(json["value"].is_null());
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* where;  // "out" or "err"
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class HvldbErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(HvldbErrors, ExplainAndExitNonZero) {
    const ErrorCase& c = GetParam();
    const Outcome run = Hvldb(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    const std::string& text = std::string(c.where) == "out" ? run.out : run.err;
    EXPECT_NE(text.find(c.message), std::string::npos) << "out: " << run.out << "\nerr: " << run.err;
    // Whatever the command line held, nothing reaches the terminal raw.
    EXPECT_EQ(RawControl(run.err), std::string::npos) << run.err;
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
}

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
        ErrorCase{"CompletionForAnotherShell", {"completion", "zsh"}, 2, "err",
                  "hvldb completion: shell: hvldb writes completion for bash and fish only, not for 'zsh' (hvldb "
                  "completion bash, hvldb completion fish) (see 'hvldb completion --help')"},
        ErrorCase{"CompletionForPowerShell", {"completion", "powershell"}, 2, "err",
                  "hvldb writes completion for bash and fish only, not for 'powershell'"},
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
        // Printer names the store can never hold (on Windows the spooler
        // judges names), and text that is not UTF-8.
#ifndef _WIN32
        ErrorCase{"PrinterOutsideTheStore", {"query", "root", "2", "--printer", "../etc"}, 2, "err",
                  "hvldb query: the printer name '../etc' can name no printer of the store"},
        ErrorCase{"PrinterDotDot", {"query", "root", "2", "--printer", ".."}, 2, "err", "can name no printer"},
        ErrorCase{"PrinterTooLong", {"query", "root", "2", "--printer", std::string(251, 'p')}, 2, "err",
                  "longer than the 250 bytes"},
        // The name is echoed escaped; C1 controls byte by byte.
        ErrorCase{"PrinterWarningEscaped", {"query", "root", "2", "--printer", "a\x1B[2Jb"}, 0, "err",
                  "hvldb query: warning: no printer 'a\\x1B[2Jb' can be read"},
        ErrorCase{"PrinterRefusalEscaped", {"query", "root", "2", "--printer", "a\x1B/b"}, 2, "err",
                  "the printer name 'a\\x1B/b' can name no printer"},
        ErrorCase{"PrinterC1Escaped", {"query", "root", "2", "--printer", "a\xC2\x9B" "2J"}, 0, "err",
                  "no printer 'a\\xC2\\x9B2J' can be read"},
#endif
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
#if defined(_WIN32)
        // The system's own words, with its error number (3: the path is not found).
        ErrorCase{"PinsUnreadableFileSaysWhy", {"pins", "--check", "no-such-dir/answers.pin"}, 3, "err",
                  "(error 3)"},
#else
        ErrorCase{"PinsUnreadableFileSaysWhy", {"pins", "--check", "no-such-dir/answers.pin"}, 3, "err",
                  "cannot read the pin file no-such-dir/answers.pin: No such file or directory"},
#endif
#if !defined(_WIN32)
        // A file that is not a pin file is a wrong argument, not a changed
        // answer: exit 2, with the line that is wrong.
        ErrorCase{"PinsMalformedFile", {"pins", "--check", HVLDB_PATH}, 2, "err",
                  " is not a pin file: line 1: expected 'partition item count digest'"},
        // A report that cannot be written is an environment problem, named
        // with its path and the system's reason, in every build.
        ErrorCase{"ReportIntoAFile", {"report", "/dev/null"}, 3, "err",
                  "hvldb report: cannot make the directory '/dev/null': Not a directory"},
        ErrorCase{"ReportWhereNothingCanBeMade", {"report", "/proc/nope"}, 3, "err",
                  "hvldb report: cannot make the directory '/proc/nope': No such file or directory"},
#endif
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
        // With the loader's reason.
#if defined(_WIN32)
        ErrorCase{"LibraryNotThereSaysWhy", {"query", "root", "2", "--library", "no-such-dir/nothing.dll"}, 3, "err",
                  "cannot load the library no-such-dir/nothing.dll: "},
        ErrorCase{"LibraryNotThereGivesTheErrorNumber", {"query", "root", "2", "--library", "no-such-dir/nothing.dll"},
                  3, "err", " (error 126)\n"},
#else
        ErrorCase{"LibraryNotThereSaysWhy", {"query", "root", "2", "--library", "no-such-dir/libnothing.so"}, 3, "err",
                  "No such file or directory"},
#endif
        // The loader's own reason repeats the path: escaped as well.
        ErrorCase{"LibraryNotThereEscaped", {"sweep", "--library", "no-such-dir/\x1B[2J.so"}, 3, "err",
                  "hvldb sweep: cannot load the library no-such-dir/\\x1B[2J.so"},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, HvldbErrors,
    testing::ValuesIn(kErrorCases),
    [](const testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

TEST(HvldbQuery, StringArgumentsReachStringSelectors) {
    const Outcome run = Hvldb({"query", "root", "0x0012", "-t", "0=SSR"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("text: \"VrxSLM_SSR\""), std::string::npos) << run.out;
}

TEST(HvldbCheck, PassesOnTheBuiltInImageAndPrintsItsFigures) {
    const Outcome plain = Hvldb({"check"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("check passed"), std::string::npos);
    EXPECT_NE(plain.out.find("nodes by kind:"), std::string::npos);

    const nlohmann::json json = Json(Hvldb({"check", "--json"}));
    EXPECT_EQ(json["passed"], true);
    EXPECT_EQ(json["figures"]["items"], 143);
    EXPECT_EQ(json["figures"]["maxDepth"], 12);
    EXPECT_EQ(json["figures"]["nodesByKind"]["PrinterDataSwitch"], 0);
    EXPECT_TRUE(json["problems"].empty());
}

// The Drv ids the library answers from its side tables, outside the index.
const std::vector<std::string> kRoutedOnly = {"0x100D", "0x100F", "0x1013", "0x1018", "0x1019",
                                              "0x101B", "0x101C", "0x101D", "0x101E"};

TEST(HvldbItems, ListsEveryAskableItemWithHowItIsAnswered) {
    const Outcome run = Hvldb({"items", "drv"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* cell : {"database list, default 0x5002", "strict list, default 0x5005",
                             "static list of s4, default 0x5003", "bundle of 1 member (nodes ", "layout"}) {
        EXPECT_NE(run.out.find(cell), std::string::npos) << cell << "\n" << run.out;
    }
    for (const std::string& id : kRoutedOnly) EXPECT_NE(run.out.find("\n" + id + "  drv"), std::string::npos) << id;
    EXPECT_EQ(run.out.find("0x0002"), std::string::npos);
    // The list is all the output holds; its count goes to stderr.
    EXPECT_EQ(run.out.find(" items a caller can ask"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(" items a caller can ask: drv "), std::string::npos) << run.err;

    const nlohmann::json json = Json(Hvldb({"items", "--json"}));
    ASSERT_TRUE(json.is_array());
    std::vector<std::string> ids;
    for (const auto& item : json) {
        ids.push_back(item["item"]);
        EXPECT_NE(item["partition"], "internal") << item;
        if (item["item"] == "0x1012") {
            EXPECT_EQ(item["settings"], nlohmann::json::array({5, 52}));
            EXPECT_EQ(item["leafKinds"], nlohmann::json::array({"LeafInt8"}));
            EXPECT_EQ(item["answer"], "database list");
            EXPECT_EQ(item["defaultPair"], "0x5002");
        }
        if (item["item"] == "0x0012") {
            EXPECT_EQ(item["strings"], nlohmann::json::array({0}));
        }
        if (item["item"] == "0x1018") {
            EXPECT_EQ(item["answer"], "bundle");
            EXPECT_TRUE(item["root"].is_null());
            EXPECT_EQ(item["members"].size(), 2u);
            EXPECT_EQ(item["settings"], nlohmann::json::array({79}));
        }
        if (item["item"] == "0x101E") {
            EXPECT_EQ(item["settings"], nlohmann::json::array({4, 5, 6, 8, 9, 81}));
        }
    }
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (const std::string& id : kRoutedOnly) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;

    const nlohmann::json counts = Json(Hvldb({"items", "--all", "--summary", "--json"}));
    EXPECT_EQ(counts["items"], json.size() + counts["partitions"]["internal"].get<std::size_t>());
    const Outcome all = Hvldb({"items", "--all"});
    EXPECT_NE(all.out.find("\n0x5002  internal   internal "), std::string::npos) << all.out;
}

// Every cell starts where its column's heading does: no cell runs into the
// next column, however long (0x1033's settings, 0x5008's leaf kinds).
TEST(HvldbItems, ColumnsAreAsWideAsTheirWidestCell) {
    const Outcome run = Hvldb({"items", "--all"});
    ASSERT_EQ(run.exitCode, 0);
    std::istringstream lines(run.out);
    std::string header;
    std::getline(lines, header);
    std::vector<std::size_t> starts;
    for (const char* heading : {"partition", "answered by", "leaf kinds", "settings read", "strings read"}) {
        starts.push_back(header.find(heading));
        ASSERT_NE(starts.back(), std::string::npos) << heading;
    }
    std::size_t rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        for (const std::size_t start : starts) {
            ASSERT_GT(line.size(), start) << line;
            EXPECT_EQ(line.substr(start - 2, 2), "  ") << line;
            EXPECT_NE(line[start], ' ') << line;
        }
    }
    EXPECT_GT(rows, 150u);
}

TEST(HvldbExplain, PrintsSelectorsCasesAndLeaves) {
    const Outcome run = Hvldb({"explain", "0x1012"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* line : {"SettingSwitch on s52, 2 cases", "case 5 -> ", "LeafInt8 0x1012 = 7\n",
                             "default -> ", "SettingSwitch on s5, 11 cases", "LeafInt8 0x1012 = 7 4",
                             "default pair: 0x5002"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    const Outcome bundle = Hvldb({"explain", "0x101B"});
    EXPECT_NE(bundle.out.find("LeafBytes 0x5008 = 1B 40  [ESC @]"), std::string::npos) << bundle.out;
}

TEST(HvldbSweep, IsStableAndCoversTestedAndUntestedValues) {
    const std::vector<std::string> args = {"sweep", "0x1012", "0x1018", "0x0012", "0x101E"};
    const Outcome first = Hvldb(args);
    const Outcome second = Hvldb(args);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, second.out);
    for (const char* line : {
             "drv 0x1012 s5=1 s52=0: RESULT_OK 40 *{7 15302 0 0 2} {4 15301 0 0 0}\n",
             "drv 0x1012 s5=0 s52=0: RESULT_NO_VALUE\n",  // 0 is the value no case of s5 tests
             "drv 0x1012 s52=5: RESULT_OK 20 *{7 15302 0 0 1}\n",
             "drv 0x1018 s79=0: RESULT_OK 7 1B 5B 4B 02 00 00 0F\n",
             "drv 0x1018 s79=8388608: RESULT_OK 19 ",
             "root 0x0012 t0=\"SSR\": RESULT_OK 22 \"VrxSLM_SSR\"\n",
             "root 0x0012 t0=\"\": RESULT_NO_VALUE\n",
             "drv 0x101E s4=1 s5=1 s6=2 s8=1 s9=0 s81=0: RESULT_OK 192 A: 72 0 8 256",
             "drv 0x101E s4=1 s5=1 s6=2 s8=1 s9=0 s81=1: RESULT_NO_VALUE\n"}) {
        EXPECT_NE(first.out.find(line), std::string::npos) << line;
    }
    const nlohmann::json json = Json(Hvldb({"sweep", "0x1018", "--json"}));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["settings"]["79"], 0);
    EXPECT_EQ(json[0]["type"], "bytes");
    EXPECT_EQ(json[0]["value"], "1B 5B 4B 02 00 00 0F");
}

// A pin is the count and digest of exactly the lines the sweep prints, and a
// check against a file whose pins differ names each such item and fails.
TEST(HvldbPins, DigestTheSweepLinesAndNameEachChangedItem) {
    const Outcome sweep = Hvldb({"sweep", "0x1018"});
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    const auto lines = static_cast<std::size_t>(std::count(sweep.out.begin(), sweep.out.end(), '\n'));
    char expected[64] = {};
    std::snprintf(expected, sizeof expected, "\ndrv 0x1018 %zu %016llx\n", lines,
                  static_cast<unsigned long long>(hvldb::ExtendAnswerDigest(hvldb::kAnswerDigestSeed, sweep.out)));

    const Outcome pins = Hvldb({"pins"});
    ASSERT_EQ(pins.exitCode, 0) << pins.err;
    const std::size_t at = pins.out.find(expected);
    ASSERT_NE(at, std::string::npos) << expected << pins.out;

    // The same answers pinned with one digit of 0x1018's digest changed, and
    // 0x0002 pinned with one answer more than it gives.
    std::string tampered = pins.out;
    char& digit = tampered[at + std::strlen(expected) - 2];
    digit = digit == '0' ? '1' : '0';
    const std::string root = "\nroot 0x0002 1 ";
    ASSERT_NE(tampered.find(root), std::string::npos) << pins.out;
    tampered.replace(tampered.find(root), root.size(), "\nroot 0x0002 2 ");
    const std::string path = testing::TempDir() + "hvldb_pins_" + std::to_string(ProcessId()) + ".pin";
    std::ofstream(path, std::ios::binary) << tampered;
    const Outcome check = Hvldb({"pins", "--check", path});
    std::remove(path.c_str());
    EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
    for (const std::string& line :
         {std::string("item 0x0002 (root): answers changed, 2 answers before, 1 after"),
          "item 0x1018 (drv): answers changed, " + std::to_string(lines) + " answers before, " +
              std::to_string(lines) + " after",
          std::string("2 item(s) differ")}) {
        EXPECT_NE(check.err.find(line), std::string::npos) << line << "\n" << check.err;
    }
}

TEST(HvldbLint, TheBuiltInModelHasNoFindingAndAcceptedFindingsAreChecked) {
    const Outcome clean = Hvldb({"lint", "--json"});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(nlohmann::json::parse(clean.out), nlohmann::json::array()) << clean.out;

    const std::string path = testing::TempDir() + "hvldb_accepted_" + std::to_string(ProcessId()) + ".txt";
    const struct {
        const char* what;
        const char* text;
        int exitCode;
        const char* err;
    } cases[] = {
        {"an acceptance that no finding needs any more is warned of", "# kept\ndead-case 0x0010 x | a reason\n", 0,
         "hvldb lint: warning: accepted but no longer found: dead-case 0x0010 x"},
        {"an acceptance without its reason", "dead-case 0x0010 x\n", 2,
         "want \"FINDING | REASON\", with a reason"},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.text;
        const Outcome run = Hvldb({"lint", "--accepted", path});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.what << "\n" << run.err;
    }
    std::remove(path.c_str());
    const Outcome missing = Hvldb({"lint", "--accepted", path});
    EXPECT_EQ(missing.exitCode, 3) << missing.err;
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
}

TEST(HvldbConventions, VersionNamesTheLibraryTheImageFormatAndTheModel) {
    const Outcome run = Hvldb({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "hvldb " HVL_VRX708KT_VERSION_STRING "\nimage format version 1\nmodel version 1.50\n");
    EXPECT_EQ(run.err, "");
}

// Every error is one line that names hvldb, whoever found it.
TEST(HvldbConventions, ErrorsAreOneLineNamingHvldb) {
    std::vector<std::vector<std::string>> commandLines = {
        {"query", "drv"}, {"query", "x", "1"}, {"items", "--bogus"}, {"sweep", "0xZZ"}, {"frobnicate"}};
#if !defined(_WIN32)
    // A line end in the quoted text stays escaped (cmd.exe cannot pass one on).
    commandLines.push_back({"query", "x\ny", "1"});
    commandLines.push_back({"fr\nob"});
    commandLines.push_back({"items", "--bo\ngus"});
#endif
    for (const std::vector<std::string>& args : commandLines) {
        const Outcome run = Hvldb(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_EQ(run.err.rfind("hvldb", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    const Outcome help = Hvldb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit status:\n  0  success"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  3  an environment problem"), std::string::npos) << help.out;
}

#if !defined(_WIN32)
// Runs hvldb through the shell with its output going where `redirect` says,
// SIGPIPE ignored unless `sigpipe` says to keep it; the exit status (the
// shell's 128 + N for a signal N) and stderr.
Outcome HvldbThroughShell(const std::string& args, const std::string& redirect, bool sigpipe = false) {
    const std::string errPath = testing::TempDir() + "hvldb_shell_" + std::to_string(ProcessId()) + ".txt";
    const std::string statusPath = errPath + ".status";
    const std::string trap = sigpipe ? "" : "trap '' PIPE; ";
    const std::string command = "sh -c " +
                                Quote(trap + Quote(HvldbProgram()) + " " + args + " 2>" + Quote(errPath) +
                                      "; echo $? >" + Quote(statusPath)) +
                                " " + redirect;
    Outcome run;
    EXPECT_GE(std::system(command.c_str()), 0);
    std::ifstream status(statusPath);
    status >> run.exitCode;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::remove(errPath.c_str());
    std::remove(statusPath.c_str());
    return run;
}

TEST(HvldbConventions, OutputThatCannotBeWrittenExitsThree) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* args : {"sweep", "items", "query root 2", "--version"}) {
        const Outcome full = HvldbThroughShell(args, ">/dev/full");
        EXPECT_EQ(full.exitCode, 3) << args;
        EXPECT_NE(full.err.find("hvldb: cannot write the output: No space left on device"), std::string::npos)
            << args << ": " << full.err;
    }
    // A reader that goes away, with SIGPIPE ignored: the sweep stops and says so.
    const Outcome closed = HvldbThroughShell("sweep", "| head -c 1 >/dev/null");
    EXPECT_EQ(closed.exitCode, 3);
    EXPECT_NE(closed.err.find("hvldb: cannot write the output: Broken pipe"), std::string::npos) << closed.err;
}

// With SIGPIPE as a shell leaves it, a reader that goes away ends hvldb by
// the signal, silently, as it ends other filters: 128 + 13.
TEST(HvldbConventions, AClosedPipeEndsTheProgramBySigpipe) {
    const Outcome closed = HvldbThroughShell("sweep", "| head -c 1 >/dev/null", true);
    EXPECT_EQ(closed.exitCode, 128 + SIGPIPE);
    EXPECT_EQ(closed.err, "");
}
#endif

TEST(HvldbSweep, JsonLinesCarryTheStructuredValueOfEachAnswer) {
    const std::vector<std::string> items = {"0x1012", "0x1018", "0x0012", "0x1003"};
    const Outcome plain = Hvldb(With({"sweep"}, items));
    const Outcome lines = Hvldb(With({"sweep", "--jsonl"}, items));
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), std::count(plain.out.begin(), plain.out.end(), '\n'));
    std::istringstream stream(lines.out);
    std::size_t checked = 0;
    for (std::string line; std::getline(stream, line);) {
        ASSERT_TRUE(nlohmann::json::accept(line)) << line;
        const nlohmann::json answer = nlohmann::json::parse(line);
        if (answer["result"] != "RESULT_OK") {
            EXPECT_TRUE(answer["value"].is_null()) << line;
            continue;
        }
        EXPECT_TRUE(answer["value"]["hex"].is_string()) << line;
        if (answer["item"] == "0x1018" && answer["settings"] == nlohmann::json{{"79", 0}}) {
            EXPECT_EQ(answer["value"]["type"], "bytes");
            EXPECT_EQ(answer["value"]["hex"], "1b5b4b0200000f");
            EXPECT_EQ(answer["value"]["commands"][0]["command"], "ESC [ K");
            ++checked;
        }
        if (answer["item"] == "0x1012" && answer["settings"] == nlohmann::json{{"5", 1}, {"52", 0}}) {
            EXPECT_EQ(answer["value"]["choices"][0]["value"], 7);
            EXPECT_EQ(answer["value"]["choices"][0]["default"], true);
            ++checked;
        }
        if (answer["item"] == "0x0012" && answer["strings"] == nlohmann::json{{"0", "SSR"}}) {
            EXPECT_EQ(answer["value"]["text"], "VrxSLM_SSR");
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3u);
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The whole catalogue as JSON lines, written as it is answered: the largest
// bundle's tens of thousands of answers are never all held at once.
TEST(HvldbSweep, JsonLinesOfTheWholeCatalogueStayUnder20MegabytesResident) {
    const Outcome run = HvldbThroughShell("sweep --jsonl", ">/dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 20 * 1024) << "kilobytes at most resident";
}
#endif

#if !defined(_WIN32)
// A report written over an earlier one leaves none of the earlier report's
// pages that it does not write again, and nothing else in the directory is
// touched. A build without the layout library writes it too, with the
// drawings' graph text in place of their pictures.
TEST(HvldbReport, RemovesItsOwnStalePagesAndNothingElse) {
    const std::filesystem::path directory = testing::TempDir() + "hvldb_report_" + std::to_string(ProcessId());
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    const std::vector<std::string> stale = {"item-0x1FFF.html", "item-0x1FFF.svg", "item-0x1019-answers-999.html",
                                            "item-0x1FFF.dot", "item-0x1008-node-7.html"};
    const std::vector<std::string> kept = {"notes.txt", "item-notes.txt", "index.html.orig"};
    for (const std::string& name : stale) std::ofstream(directory / name) << "stale";
    for (const std::string& name : kept) std::ofstream(directory / name) << "mine";
    const Outcome run = Hvldb({"report", directory.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(directory / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(directory / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(directory / "index.html"));
    EXPECT_TRUE(std::filesystem::exists(directory / "item-0x1012.html"));
    // The model's descriptions on the index and the item's page, and setting
    // 28's codes by name with the paper table's size.
    const auto read = [&](const char* name) {
        std::ifstream in(directory / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string listed = "choices of setting 7 by settings 52 and 5; default from item 0x5002 (choice list)";
    EXPECT_NE(read("index.html").find(listed), std::string::npos);
    EXPECT_NE(read("item-0x1012.html").find("<dt>description</dt><dd>" + listed), std::string::npos);
    EXPECT_NE(read("settings.html").find("<td class=\"num\">9</td><td>A4</td><td class=\"num\">21000, 29700</td>"),
              std::string::npos);
    const std::string picture = HVLDB_WITH_GRAPHVIZ ? "item-0x1012.svg" : "item-0x1012.dot";
    const std::string missing = HVLDB_WITH_GRAPHVIZ ? "item-0x1012.dot" : "item-0x1012.svg";
    EXPECT_TRUE(std::filesystem::exists(directory / picture));
    EXPECT_FALSE(std::filesystem::exists(directory / missing));
    // An overview's boxes have pages of their own, and its whole tree is a link away.
    EXPECT_TRUE(std::filesystem::exists(directory / "item-0x5008-node-7.html"));
    EXPECT_EQ(std::filesystem::exists(directory / "item-0x1008-full.svg"), HVLDB_WITH_GRAPHVIZ == 1);
    const std::string html = read("item-0x1012.html");
    EXPECT_NE(html.find(HVLDB_WITH_GRAPHVIZ ? "<svg" : "built without the graph-layout library"), std::string::npos);
    std::filesystem::remove_all(directory);
}
#endif

// Every item carries the model's description, its declared form and the
// settings it needs; the count is the library's own: one setting fewer
// (with the settings that lead the walk to the deepest test) is answered
// RESULT_BAD_SETTINGS, which says the count, and the count itself is not.
TEST(HvldbItems, EachItemSaysWhatItIsAndHowManySettingsTheLibraryNeeds) {
    const nlohmann::json items = Json(Hvldb({"items", "--all", "--json"}));
    ASSERT_TRUE(items.is_array());
    std::map<std::string, nlohmann::json> byId;
    for (const auto& item : items) {
        EXPECT_TRUE(item["description"].is_string()) << item.dump();
        EXPECT_TRUE(item["answerType"].is_string()) << item.dump();
        EXPECT_TRUE(item["settingsNeeded"].is_number_unsigned()) << item.dump();
        byId[item["item"].get<std::string>()] = item;
    }
    struct Row {
        const char* partition;
        const char* item;
        const char* answerType;
        uint32_t needed;
        std::vector<std::string> settings;  // -s arguments that reach the deepest test
    };
    const Row rows[] = {
        {"root", "0x0002", "text", 0, {}},
        {"root", "0x0008", "text", 1, {"0=154"}},
        {"drv", "0x1003", "numbers", 29, {"28=9"}},
        {"drv", "0x1001", "numbers", 53, {"28=9"}},
        {"drv", "0x1004", "numbers", 53, {"28=256"}},                    // computed from settings up to 52
        {"drv", "0x100C", "choice list", 5, {}},                         // dependent values read with setting 4
        {"drv", "0x1012", "choice list", 53, {}},
        {"drv", "0x1017", "choice list", 82, {"4=1", "9=0", "5=1", "81=0"}},  // its strict default pair
        {"drv", "0x1018", "commands", 81, {"79=8388608"}},              // the flag command
        {"drv", "0x101E", "layout record", 82, {}},
        {"mnt", "0x300B", "commands", 1, {"0=2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        ASSERT_TRUE(byId.contains(row.item));
        EXPECT_EQ(byId[row.item]["answerType"], row.answerType);
        EXPECT_EQ(byId[row.item]["settingsNeeded"], row.needed);
        const auto ask = [&](uint32_t count) {
            std::vector<std::string> args = {"query", row.partition, row.item, "--settings-count", std::to_string(count)};
            for (const std::string& setting : row.settings) args.insert(args.end(), {"-s", setting});
            return Hvldb(args).out;
        };
        EXPECT_EQ(ask(row.needed).find("RESULT_BAD_SETTINGS"), std::string::npos) << ask(row.needed);
        if (row.needed == 0) continue;
        // --settings-count below the highest -s index is refused, so the
        // walk's leading settings are dropped once they no longer fit.
        std::vector<std::string> kept;
        for (const std::string& setting : row.settings) {
            if (std::stoul(setting) < row.needed - 1) kept.push_back(setting);
        }
        std::vector<std::string> args = {"query", row.partition, row.item, "--settings-count",
                                         std::to_string(row.needed - 1)};
        for (const std::string& setting : kept) args.insert(args.end(), {"-s", setting});
        const std::string shortOne = Hvldb(args).out;
        EXPECT_NE(shortOne.find("RESULT_BAD_SETTINGS (-3), settings missing or too few: " + std::string(row.item) +
                                " needs " + std::to_string(row.needed) + " setting"),
                  std::string::npos)
            << shortOne;
    }
}

// The shipped library loaded at run time answers as the built-in copy does.
TEST(HvldbLibrary, TheShippedLibraryAnswersAsTheBuiltInCopy) {
    const std::vector<std::string> items = {"sweep", "0x0002", "0x1012", "0x1018", "0x101E"};
    const Outcome builtin = Hvldb(items);
    const Outcome loaded = Hvldb(With(items, {"--library", HVL_LIBRARY_PATH}));
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out, builtin.out);
    const Outcome query = Hvldb({"query", "root", "2", "--library", HVL_LIBRARY_PATH});
    EXPECT_NE(query.out.find("text: \"1.50\""), std::string::npos) << query.out;
}

#if defined(_WIN32)
// A name without a separator is the loader's to find, in the program's own
// folder first, where the shipped DLL sits beside hvldb.exe; a name with one
// is a path from the working folder, where the DLL is not. (The loader
// alone would look for ".\NAME" below the program's folder too, and find it.)
TEST(HvldbLibrary, ABareNameIsLookedForOnTheLoadersSearchPath) {
    const std::filesystem::path library(HVL_LIBRARY_PATH);
    ASSERT_TRUE(std::filesystem::equivalent(library.parent_path(), std::filesystem::path(HvldbProgram()).parent_path()))
        << HVL_LIBRARY_PATH << " is not beside " << HvldbProgram();
    const std::string name = library.filename().string();
    ASSERT_FALSE(std::filesystem::exists(name)) << "the working folder holds " << name;
    const Outcome bare = Hvldb({"query", "root", "2", "--library", name});
    const Outcome here = Hvldb({"query", "root", "2", "--library", ".\\" + name});
    EXPECT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_NE(bare.out.find("text: \"1.50\""), std::string::npos) << bare.out;
    EXPECT_EQ(here.exitCode, 3) << here.out;
    EXPECT_NE(here.err.find("cannot load the library .\\" + name + ": "), std::string::npos) << here.err;
}
#else
// A name without a slash is the loader's to find along its search path; a
// name with one is a path, "./" the working folder, where the library is not.
TEST(HvldbLibrary, ABareNameIsLookedForOnTheLoadersSearchPath) {
    const std::filesystem::path library(HVL_LIBRARY_PATH);
    const char* before = std::getenv("LD_LIBRARY_PATH");
    const std::string saved = before != nullptr ? before : "";
    ASSERT_EQ(setenv("LD_LIBRARY_PATH", library.parent_path().c_str(), 1), 0);
    const std::string name = library.filename().string();
    const Outcome bare = Hvldb({"query", "root", "2", "--library", name});
    const Outcome here = Hvldb({"query", "root", "2", "--library", "./" + name});
    if (before != nullptr) {
        setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
    } else {
        unsetenv("LD_LIBRARY_PATH");
    }
    EXPECT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_NE(bare.out.find("text: \"1.50\""), std::string::npos) << bare.out;
    EXPECT_EQ(here.exitCode, 3) << here.out;
    EXPECT_NE(here.err.find("cannot load the library ./" + name), std::string::npos) << here.err;
}
#endif

// A path is read as UTF-8 on every platform: a copy of the library in a
// folder named beyond ASCII loads. (On Windows the bytes reach hvldb.exe
// through the ANSI code page, which hands these ones back unchanged in the
// Western single-byte code pages and in UTF-8.)
TEST(HvldbLibrary, APathBeyondAsciiIsLoaded) {
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / u8"hvldb_caf\u00E9_\u6587_";
    folder += std::to_string(ProcessId());
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / std::filesystem::path(HVL_LIBRARY_PATH).filename();
    std::filesystem::copy_file(HVL_LIBRARY_PATH, copy, std::filesystem::copy_options::overwrite_existing);
    const std::u8string path = copy.u8string();
    const Outcome run = Hvldb({"query", "root", "2", "--library", std::string(path.begin(), path.end())});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("text: \"1.50\""), std::string::npos) << run.out;
}

TEST(HvldbLibrary, ALibraryLackingAnEntryPointIsRefused) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"query", "root", "2", "--library", HVL_PARTIAL_LIBRARY_PATH},
                                               {"sweep", "--library", HVL_PARTIAL_LIBRARY_PATH},
                                               {"diff", HVL_LIBRARY_PATH, HVL_PARTIAL_LIBRARY_PATH}}) {
        const Outcome run = Hvldb(args);
        EXPECT_EQ(run.exitCode, 3) << args[0];
        EXPECT_NE(run.err.find("lacks the function HVL_AccessDrvDataBase"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(HvldbDiff, TheLibraryAgainstItselfPrintsNothing) {
    const Outcome run = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_LIBRARY_PATH});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

// One stored value of item 0x1003 changed: the diff names that item alone,
// and exactly the requests whose sweep lines the change moved.
TEST(HvldbDiff, NamesExactlyTheChangedItemAndItsRequests) {
    const Outcome before = Hvldb({"sweep", "0x1003"});
    const Outcome after = Hvldb({"sweep", "0x1003", "--library", HVL_CHANGED_LIBRARY_PATH});
    std::istringstream beforeLines(before.out);
    std::istringstream afterLines(after.out);
    std::set<std::string> changed;  // the arguments of each differing line
    for (std::string a, b; std::getline(beforeLines, a) && std::getline(afterLines, b);) {
        const std::string arguments = a.substr(std::string("drv 0x1003 ").size(), a.find(": ") - 11);
        if (a != b) changed.insert(arguments + ": " + a.substr(a.find(": ") + 2) + " -> " + b.substr(b.find(": ") + 2));
    }
    ASSERT_FALSE(changed.empty()) << "the changed library answers 0x1003 as before";

    const Outcome run = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_CHANGED_LIBRARY_PATH});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::istringstream lines(run.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("drv 0x1003: " + std::to_string(changed.size()) + " of ", 0), 0u) << run.out;
    std::set<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(line.rfind("  ", 0), 0u) << "a second item differs: " << line;
        listed.insert(line.substr(2));
    }
    EXPECT_EQ(listed, changed);
    EXPECT_NE(run.err.find(std::to_string(changed.size()) + " of "), std::string::npos) << run.err;

    const Outcome json = Hvldb({"diff", HVL_LIBRARY_PATH, HVL_CHANGED_LIBRARY_PATH, "--json"});
    EXPECT_EQ(json.exitCode, 1);
    const nlohmann::json items = Json(json);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["item"], "0x1003");
    ASSERT_EQ(items[0]["differences"].size(), changed.size());
    const auto& first = items[0]["differences"][0];
    EXPECT_NE(first["old"]["value"]["numbers"], first["new"]["value"]["numbers"]);
}

#if defined(_WIN32)
// The lines `printers` shows for one printer: its own and its values'.
// Printers of other tests come and go in the same spooler meanwhile, so a
// test looks at its own printer alone.
std::string PrinterBlock(const std::string& out, const std::string& quotedName) {
    const std::size_t at = out.find("\n" + quotedName + ": ");
    if (at == std::string::npos) return {};
    std::size_t end = out.find('\n', at + 1);
    while (end != std::string::npos && out.compare(end + 1, 2, "  ") == 0) end = out.find('\n', end + 1);
    return out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

// The test's printer's name as the listing quotes it (the names tests give
// their printers are ASCII).
std::string Quoted(const std::wstring& name) { return "\"" + std::string(name.begin(), name.end()) + "\""; }

// A printer in the spooler with values under names the model reads (item
// 0x0008 gives them), and one under a name it does not read.
TEST(HvldbPrinters, ListsEachPrinterWithItsValuesDecoded) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    ASSERT_TRUE(printer.SetText(L"VrxSLM_UserName", L"Caf\u00E9"));
    ASSERT_TRUE(printer.SetBinary(L"VrxSLM_DeviceID", {0x01, 0x02, 0xFF}));
    ASSERT_TRUE(printer.SetDword(L"VrxUI_SilentModeTime", 300));
    ASSERT_TRUE(printer.SetDword(L"VrxUI_NotAModelValue", 1));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("spooler: ", 0), 0u) << run.out;
    // In the order of the keys that name them: 154, 301, 303.
    EXPECT_EQ(PrinterBlock(run.out, Quoted(printer.name())),
              Quoted(printer.name()) + ": 3 values\n"
                                       "  \"VrxUI_SilentModeTime\"  dword 300 (0x0000012C)\n"
                                       "  \"VrxSLM_DeviceID\"       binary 3 bytes: 01 02 FF\n"
                                       "  \"VrxSLM_UserName\"       text \"Caf\xC3\xA9\"\n")
        << run.out;
    EXPECT_EQ(run.err, "");
}

// The spooler's value names ignore case, as the store's do: a value set
// under two spellings of the model's name is one value, listed once under
// the model's spelling with the value set last.
TEST(HvldbPrinters, NamesDifferingInCaseAreOneValue) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    ASSERT_TRUE(printer.SetDword(L"vrxui_silentmodetime", 1));
    ASSERT_TRUE(printer.SetDword(L"VRXUI_SILENTMODETIME", 2));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PrinterBlock(run.out, Quoted(printer.name())),
              Quoted(printer.name()) + ": 1 value\n  \"VrxUI_SilentModeTime\"  dword 2 (0x00000002)\n")
        << run.out;
}

// A printer without any value the model reads is listed with none.
TEST(HvldbPrinters, APrinterWithoutModelValuesHasNone) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PrinterBlock(run.out, Quoted(printer.name())), Quoted(printer.name()) + ": 0 values\n") << run.out;
}

// A printer the spooler lists but does not open is listed with the
// spooler's reason, and the others still are.
TEST(HvldbPrinters, SaysWhyThePrinterCannotBeRead) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName());
    ASSERT_EQ(printer.error(), "");
    const DWORD denied = printer.DenyEveryone();
    if (denied == ERROR_INVALID_LEVEL) {
        GTEST_SKIP() << "Wine's spooler keeps no printer security (SetPrinterW of level 3 fails with "
                        "ERROR_INVALID_LEVEL): a printer it refuses to open cannot be made";
    }
    ASSERT_EQ(denied, static_cast<DWORD>(ERROR_SUCCESS));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string block = PrinterBlock(run.out, Quoted(printer.name()));
    EXPECT_EQ(block.rfind(Quoted(printer.name()) + ": cannot be read: the spooler does not open it: ", 0), 0u)
        << run.out;
    EXPECT_NE(block.find(" (error 5)\n"), std::string::npos) << block;  // ERROR_ACCESS_DENIED
}

// Names and texts from the spooler are shown with what a terminal would
// obey escaped: C0 and C1 controls; printable text, non-ASCII included, as
// it is.
TEST(HvldbPrinters, NamesFromTheSpoolerAreEscaped) {
    hvl::test::SpoolerPrinter printer(hvl::test::TestPrinterName() + L" \x1B[2J \x9B" L"2J");
    ASSERT_EQ(printer.error(), "");
    ASSERT_TRUE(printer.SetText(L"VrxSLM_UserName", L"Caf\u00E9\x1B"));
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::wstring plain = hvl::test::TestPrinterName();
    const std::string shown = "\"" + std::string(plain.begin(), plain.end()) + " \\x1B[2J \\xC2\\x9B2J\"";
    EXPECT_EQ(PrinterBlock(run.out, shown), shown + ": 1 value\n  \"VrxSLM_UserName\"  text \"Caf\xC3\xA9\\x1B\"\n")
        << run.out;
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos) << run.out;
}

// JSON carries a printer name exactly, in JSON's own escapes.
TEST(HvldbPrinters, APrinterNameIsExactInJson) {
    const Outcome run = Hvldb({"query", "root", "2", "--printer", "a\x1B[2Jb", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(Json(run)["request"]["printer"], "a\x1B[2Jb");
}
#else
// A printer-data store of one printer, named for the child through the
// environment for the test's length.
class HvldbPrinters : public testing::Test {
protected:
    void SetUp() override {
        store_ = testing::TempDir() + "hvldb_store_" + std::to_string(ProcessId());
        std::filesystem::create_directories(store_);
        std::ofstream(store_ + "/Office.reg", std::ios::binary)
            << "\xEF\xBB\xBF; exported\n\"Copies\"=dword:00000001\n\"Blob\"=hex:07\n\"Title\"=\"Caf\xC3\xA9\"\n"
               "not a value line\n\"Copies\"=dword:0000012c\n\"Blob\"=hex:01,02,ff\n";
        ASSERT_EQ(setenv("HVL_PRINTER_DATA_DIR", store_.c_str(), 1), 0);
    }
    void TearDown() override {
        unsetenv("HVL_PRINTER_DATA_DIR");
        std::filesystem::remove_all(store_);
    }
    std::string store_;
};

TEST_F(HvldbPrinters, ListsEachPrinterWithItsValuesDecoded) {
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line :
         {"store " + store_ + " (from HVL_PRINTER_DATA_DIR): 1 printer\n", std::string("\"Office\": 3 values\n"),
          std::string("  \"Copies\"  dword 300 (0x0000012C)\n"), std::string("  \"Title\"   text \"Caf\xC3\xA9\"\n"),
          std::string("  \"Blob\"    binary 3 bytes: 01 02 FF\n")}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
}

// Names that differ only in ASCII case name one value, as the store reads
// them: listed once, with the value a lookup finds (the last line's).
TEST_F(HvldbPrinters, NamesDifferingInCaseAreOneValue) {
    std::ofstream(store_ + "/Case.reg", std::ios::binary)
        << "\"Copies\"=dword:00000001\n\"copies\"=dword:00000002\n";
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"Case\": 1 value\n  \"Copies\"  dword 2 (0x00000002)\n"), std::string::npos) << run.out;
}

// What the store cannot use is said, with the reason, without failing: a
// printer it cannot read, and each line it skips.
TEST_F(HvldbPrinters, SaysWhyAPrinterCannotBeReadAndWarnsOfSkippedLines) {
    std::ofstream(store_ + "/target", std::ios::binary) << "\"A\"=dword:00000001\n";
    std::filesystem::create_symlink("target", store_ + "/Link.reg");
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"Link\": cannot be read: it is a symbolic link"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Office\": 3 values\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "hvldb printers: warning: \"Office\" (" + store_ +
                           "/Office.reg), line 5: not a value line (\"NAME\"=dword:, hex: or \"text\"), skipped\n");
}

TEST_F(HvldbPrinters, APrinterTheStoreDoesNotHoldIsWarnedOf) {
    const Outcome held = Hvldb({"query", "root", "2", "--printer", "Office"});
    EXPECT_EQ(held.exitCode, 0);
    EXPECT_EQ(held.err, "");
    const Outcome missing = Hvldb({"query", "root", "2", "--printer", "nosuch"});
    EXPECT_EQ(missing.exitCode, 0);  // the answer's status: the library runs without printer data
    EXPECT_NE(missing.err.find("hvldb query: warning: no printer 'nosuch' can be read from the store " + store_ +
                               " (from HVL_PRINTER_DATA_DIR)"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.out.find("RESULT_OK"), std::string::npos);
}

// Names from the store (its directory, its files, their values) are shown
// with what a terminal would obey escaped: C0 and C1 controls and bytes that
// are not UTF-8; printable text, non-ASCII included, as it is.
TEST_F(HvldbPrinters, NamesFromTheStoreAreEscaped) {
    const std::string directory = store_ + "/st\x1B[2Jore";
    std::filesystem::create_directories(directory);
    std::ofstream(directory + "/a\x1B" "b.reg", std::ios::binary)
        << "\"Es\x1B" "c\"=dword:00000001\n\"C1\xC2\x9B" "2J\"=\"Caf\xC3\xA9\x1B\"\n";
    std::ofstream(directory + "/odd\xFF.reg", std::ios::binary) << "\"Copies\"=dword:00000001\n";
    ASSERT_EQ(setenv("HVL_PRINTER_DATA_DIR", directory.c_str(), 1), 0);
    const Outcome run = Hvldb({"printers"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line :
         {"store " + store_ + "/st\\x1B[2Jore (from HVL_PRINTER_DATA_DIR): 2 printers\n",
          std::string("\"a\\x1Bb\": 2 values\n"), std::string("  \"Es\\x1Bc\"       dword 1 (0x00000001)\n"),
          std::string("  \"C1\\xC2\\x9B2J\"  text \"Caf\xC3\xA9\\x1B\"\n"), std::string("\"odd\\xFF\": ")}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\xFF'), std::string::npos) << run.out;
}

// JSON carries the name exactly, in JSON's own escapes; only the warning on
// the terminal shows it escaped.
TEST_F(HvldbPrinters, APrinterNameIsExactInJsonAndEscapedInTheWarning) {
    const Outcome run = Hvldb({"query", "root", "2", "--printer", "a\x1B[2Jb", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "hvldb query: warning: no printer 'a\\x1B[2Jb' can be read from the store " + store_ +
                           " (from HVL_PRINTER_DATA_DIR); asking without its printer data\n");
    EXPECT_EQ(RawControl(run.out), std::string::npos) << run.out;
    EXPECT_EQ(Json(run)["request"]["printer"], "a\x1B[2Jb");
}
#endif

}  // namespace
