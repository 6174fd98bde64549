// hvldb_items_explain_test.cpp - hvldb items and explain end to end: every
// askable item listed with how it is answered, what it is and the settings
// the library needs, and an item's tree printed as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hvldb_run.h"

namespace hvl::test {
namespace {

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

}  // namespace
}  // namespace hvl::test
