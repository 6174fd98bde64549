// hvldb_sweep_pins_test.cpp - hvldb sweep and pins end to end: the sweep's
// lines stable and covering tested and untested values, its JSON lines, and
// the pins that digest those lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "answer_digest.h"
#include "hvldb_run.h"

namespace hvl::test {
namespace {

// The same sweep runs twice and must print identical text; the listed lines are then looked for in
// it, and those not ending in a newline are prefixes that match the start of an answer without
// fixing the rest of its value.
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
        // Only presence is checked, with find: neither the order of these lines nor any other line
        // of the sweep is constrained.
        EXPECT_NE(first.out.find(line), std::string::npos) << line;
    }
    // With --json the sweep of 0x1018 alone parses to two answers; the one at index 0 is setting
    // 79 = 0, its bytes as spaced upper-case hex.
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
    // The pin's count is the number of newlines in the sweep's output, one per answer line.
    const auto lines = static_cast<std::size_t>(std::count(sweep.out.begin(), sweep.out.end(), '\n'));
    char expected[64] = {};
    // The pin line as pins prints it, with a newline on each side so only a whole line matches and
    // the digest is the seed extended over the entire sweep text, printed as 16 zero-padded hex
    // digits.
    std::snprintf(expected, sizeof expected, "\ndrv 0x1018 %zu %016llx\n", lines,
                  static_cast<unsigned long long>(hvldb::ExtendAnswerDigest(hvldb::kAnswerDigestSeed, sweep.out)));

    const Outcome pins = Hvldb({"pins"});
    ASSERT_EQ(pins.exitCode, 0) << pins.err;
    const std::size_t at = pins.out.find(expected);
    ASSERT_NE(at, std::string::npos) << expected << pins.out;

    // The same answers pinned with one digit of 0x1018's digest changed, and
    // 0x0002 pinned with one answer more than it gives.
    std::string tampered = pins.out;
    // Back two from the end of the matched text is the digest's last hex digit, just before its
    // newline; swapping it between '0' and '1' always alters the digest while the count stays.
    char& digit = tampered[at + std::strlen(expected) - 2];
    digit = digit == '0' ? '1' : '0';
    const std::string root = "\nroot 0x0002 1 ";
    ASSERT_NE(tampered.find(root), std::string::npos) << pins.out;
    // Root 0x0002's pinned count goes from 1 to 2, so the check must report 2 answers before and 1
    // after.
    tampered.replace(tampered.find(root), root.size(), "\nroot 0x0002 2 ");
    // The process id in the name keeps concurrent runs from sharing one file.
    const std::string path = testing::TempDir() + "hvldb_pins_" + std::to_string(ProcessId()) + ".pin";
    // The temporary stream is flushed and closed at the end of this statement, before hvldb reads
    // the file.
    std::ofstream(path, std::ios::binary) << tampered;
    const Outcome check = Hvldb({"pins", "--check", path});
    // Removed before any expectation, so a failing check leaves no file behind.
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

TEST(HvldbSweep, JsonLinesCarryTheStructuredValueOfEachAnswer) {
    const std::vector<std::string> items = {"0x1012", "0x1018", "0x0012", "0x1003"};
    // The same items swept as plain lines and as JSON lines, which must give one JSON answer per
    // plain line.
    const Outcome plain = Hvldb(With({"sweep"}, items));
    const Outcome lines = Hvldb(With({"sweep", "--jsonl"}, items));
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), std::count(plain.out.begin(), plain.out.end(), '\n'));
    std::istringstream stream(lines.out);
    std::size_t checked = 0;
    for (std::string line; std::getline(stream, line);) {
        ASSERT_TRUE(nlohmann::json::accept(line)) << line;
        const nlohmann::json answer = nlohmann::json::parse(line);
        // An answer other than RESULT_OK carries a null value.
        if (answer["result"] != "RESULT_OK") {
            EXPECT_TRUE(answer["value"].is_null()) << line;
            continue;
        }
        EXPECT_TRUE(answer["value"]["hex"].is_string()) << line;
        // The settings are compared as a whole object, so only the answer with exactly s79 = 0
        // matches; here the hex is lower case and unspaced.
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
    // Three matches in all, so the checks above cannot pass merely because none of the chosen
    // answers appeared.
    EXPECT_EQ(checked, 3u);
}

}  // namespace
}  // namespace hvl::test
