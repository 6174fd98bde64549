// The name a mistyped word most likely meant: near enough, or the only one
// it begins, and never a guess between two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nearest_name.h"

namespace {

TEST(HvldbNearestName, EditDistanceCountsEachSlipOnce) {
    EXPECT_EQ(hvldb::EditDistance("", "abc"), 3u);
    EXPECT_EQ(hvldb::EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(hvldb::EditDistance("qeury", "query"), 1u);   // neighbours swapped
    EXPECT_EQ(hvldb::EditDistance("--sumary", "--summary"), 1u);
    EXPECT_EQ(hvldb::EditDistance("abcd", "badc"), 2u);
}

TEST(HvldbNearestName, NamesOnlyTheOneClearlyMeant) {
    const std::vector<std::string> subcommands = {"query", "items", "explain", "check", "lint", "sweep",
                                                  "pins",  "printers", "diff", "report", "completion"};
    const std::vector<std::string> options = {"-h", "--help", "--all", "--summary", "--json", "--jsonl"};
    struct Case {
        const std::vector<std::string>& names;
        const char* typed;
        const char* meant;  // empty: no suggestion
    };
    const Case cases[] = {
        {subcommands, "quary", "query"},
        {subcommands, "qeury", "query"},
        {subcommands, "lnt", "lint"},
        {subcommands, "comp", "completion"},  // far off, but the only name it begins
        {subcommands, "p", ""},               // begins two names
        {subcommands, "query", ""},           // a name already
        {subcommands, "frobnicate", ""},
        {options, "--sumary", "--summary"},
        {options, "--js", "--json"},          // nearer to --json than to --jsonl
        {options, "--jsonx", ""},             // as near to --json as to --jsonl
        {options, "--sum", "--summary"},
        {options, "--nope", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(hvldb::NearestName(c.typed, c.names), c.meant) << c.typed;
}

}  // namespace
