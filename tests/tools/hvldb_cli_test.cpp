// hvldb end to end: the program run as a user runs it, against the model's
// built-in image, in plain and JSON output, with its errors and exit codes.
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "answer_digest.h"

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
    EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

const std::vector<std::string> kLayoutRow0 = {"-s", "4=1", "-s", "9=0", "-s", "5=1", "-s", "8=1", "-s", "6=2", "-s", "81=0"};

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
                   "w0:  13 7 3 0 21590 0 27940 0", "record D (bytes 124-171)", "bytes 172-191"}}),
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
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HvldbErrors,
    testing::Values(
        ErrorCase{"NoSubcommand", {}, 2, "err", "A subcommand is required"},
        ErrorCase{"UnknownSubcommand", {"frobnicate"}, 2, "err", "unknown subcommand 'frobnicate'"},
        ErrorCase{"UnknownPartition", {"query", "dvr", "0x1012"}, 2, "err",
                  "unknown partition 'dvr' (expected one of root, drv, lm, mnt, pa, sm)"},
        ErrorCase{"MalformedItem", {"query", "drv", "0x1G"}, 2, "err", "malformed item id '0x1G'"},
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
        ErrorCase{"NoSuchItem", {"query", "drv", "0x1FFF"}, 1, "out", "RESULT_NO_ITEM (3), the item is not in the database"},
        ErrorCase{"NoValue", {"query", "drv", "0x1003", "-s", "28=8", "-s", "52=0"}, 0, "out", "29700 42000"},
        ErrorCase{"TooFewSettings", {"query", "drv", "0x1012"}, 1, "out", "RESULT_BAD_SETTINGS (-3)"},
        ErrorCase{"LayoutNeeds82Settings", {"query", "drv", "0x101E", "--settings-count", "81"}, 1, "out",
                  "RESULT_BAD_SETTINGS"},
        ErrorCase{"MissingString", {"query", "root", "0x0012"}, 1, "out", "RESULT_NO_STRING (-2)"},
        ErrorCase{"ExplainUnknownItem", {"explain", "0x1FFF"}, 1, "err", "item 0x1FFF is not in the database"},
        ErrorCase{"SweepUnknownItem", {"sweep", "0x5002"}, 2, "err", "item 0x5002 is not a public item"},
        ErrorCase{"ItemsUnknownPartition", {"items", "nope"}, 2, "err", "unknown partition 'nope'"},
        ErrorCase{"PinsUnreadableFile", {"pins", "--check", "no-such-dir/answers.pin"}, 2, "err",
                  "cannot read the pin file no-such-dir/answers.pin"},
        ErrorCase{"PinsCheckAndWrite", {"pins", "--check", "a.pin", "--write", "b.pin"}, 2, "err", "excludes"}),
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

TEST(HvldbItems, ListsWhatEachItemDependsOn) {
    const Outcome run = Hvldb({"items", "drv"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("0x1012  drv        LeafInt8"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("0x0002"), std::string::npos);

    const nlohmann::json json = Json(Hvldb({"items", "--json"}));
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(json.size(), 143u);
    for (const auto& item : json) {
        if (item["item"] == "0x1012") {
            EXPECT_EQ(item["settings"], nlohmann::json::array({5, 52}));
            EXPECT_EQ(item["leafKinds"], nlohmann::json::array({"LeafInt8"}));
        }
        if (item["item"] == "0x0012") {
            EXPECT_EQ(item["strings"], nlohmann::json::array({0}));
        }
    }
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

}  // namespace
