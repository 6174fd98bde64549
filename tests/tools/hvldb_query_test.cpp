// hvldb_query_test.cpp - hvldb query end to end against the built-in image:
// one item of each answer shape in plain and JSON output, and the string
// arguments that reach the string selectors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

// Settings shared by the plain Layout case and the JSON layout test, appended after the query
// words by With, so both ask item 0x101E under the same settings and their checks agree (192
// bytes; word 21590 in record C).
const std::vector<std::string> kLayoutRow0 = {"-s", "4=1", "-s", "9=0", "-s", "5=1", "-s", "8=1", "-s", "6=2", "-s", "81=0"};

// One item of each answer shape: what the plain output must show.
struct PlainCase {
    // Also the test's name suffix, through the name generator at the end of the instantiation, so
    // it must be a unique identifier.
    const char* name;
    std::vector<std::string> args;
    // Each is searched for anywhere in stdout; their order is not checked.
    std::vector<std::string> lines;  // substrings, each expected in the output
};

// Lets gtest name a failing parameter by its case name rather than dumping the struct's bytes.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class HvldbQueryPlain : public testing::TestWithParam<PlainCase> {};

// Every case must exit 0 and hold each expected substring; a miss prints the substring and the
// whole output.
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

// The hex field is the raw answer: "1.50" as 16-bit little-endian units plus a zero unit, five
// units of two bytes, hence size 10.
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

    // The request is echoed back, so a setting given with -s can be checked as it reached the
    // library.
    const nlohmann::json numbers = Json(Hvldb({"query", "drv", "0x1003", "-s", "28=9", "--json"}));
    EXPECT_EQ(numbers["request"]["settingCount"], 29);
    EXPECT_EQ(numbers["request"]["settings"]["28"], 9);
    EXPECT_EQ(numbers["value"]["numbers"], nlohmann::json::array({21000, 29700}));
}

// Unlike the plain ChoiceList case (s5 = 1, value 7 marked default), s5 = 261 moves the default to
// the second choice.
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

// The hex traced: 1b 28 65 is ESC ( e, 02 00 a little-endian length of 2, 00 01 its parameters,
// and 0c at offset 7 the form feed.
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

    // Record C starts at 88, right after record B's bytes 48-87; its fifth word is the 21590 the
    // plain Layout case shows.
    const nlohmann::json layout = Json(Hvldb(With({"query", "drv", "0x101E", "--json"}, kLayoutRow0)));
    EXPECT_EQ(layout["size"], 192);
    const auto& records = layout["value"]["records"];
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2]["name"], "C");
    EXPECT_EQ(records[2]["offset"], 88);
    EXPECT_EQ(records[2]["words"][4], 21590);
    EXPECT_EQ(records[3]["offset"], 124);
}

// The exit code follows the answer's code: RESULT_NO_VALUE gives 1, and the value key is present
// but null.
TEST(HvldbQueryJson, AnswerWithoutValueHasNullValue) {
    const Outcome run = Hvldb({"query", "drv", "0x101A", "--json"});
    EXPECT_EQ(run.exitCode, 1);
    const nlohmann::json json = Json(run);
    EXPECT_EQ(json["result"], "RESULT_NO_VALUE");
    EXPECT_EQ(json["code"], 1);
    EXPECT_TRUE(json["value"].is_null());
}

// -t 0=SSR sets string argument 0, and the answer's text carries it after a fixed prefix.
TEST(HvldbQuery, StringArgumentsReachStringSelectors) {
    const Outcome run = Hvldb({"query", "root", "0x0012", "-t", "0=SSR"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("text: \"VrxSLM_SSR\""), std::string::npos) << run.out;
}

}  // namespace
}  // namespace hvl::test
