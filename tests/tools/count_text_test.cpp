// The counts hvldb's messages give agree with their nouns.
#include <gtest/gtest.h>

#include "count_text.h"

namespace {

// CountOf pluralises the noun's last word: "answer" gives "0 answers" and "1 answer", and "more
// combination" gives "2 more combinations". A count of 1 alone takes the singular.
TEST(CountText, TheNounAgreesWithTheCount) {
    struct Case {
        uint64_t count;
        const char* noun;
        const char* text;
    };
    for (const Case& c : {Case{0, "answer", "0 answers"}, Case{1, "answer", "1 answer"},
                          Case{2, "more combination", "2 more combinations"},
                          Case{1, "more combination", "1 more combination"}}) {
        EXPECT_EQ(hvldb::CountOf(c.count, c.noun), c.text);
    }
}

}  // namespace
