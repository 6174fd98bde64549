// Drv routing and the choice lists: labels, dependent values, availability,
// default marks, the size protocol and the failures of each step.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "drv/drv_choice_list.h"
#include "drv/drv_dispatch.h"
#include "allocation_failures.h"
#include "answering.h"
#include "fixture_tree.h"

namespace hvl::test {
namespace {

using Entries = std::vector<std::vector<int32_t>>;

// A small model: every list item of the routing table with its values,
// default pairs and dependent items, plus the four static lists.
FixtureTree MiniModel() {
    FixtureTree f;
    f.StaticList(28, {{11, 15762}, {9, 15760}, {13, 15767}, {8, 15758}, {256, 15744}});
    f.StaticList(7, {{7, 15302}, {4, 15301}});
    f.StaticList(5, {{1, 15101}, {271, 15117}, {261, 15107}});
    f.StaticList(4, {{1, 15002}, {2, 15001}, {3, 15003}});

    f.Item(0x100C, f.Int8(0x100C, {1, 2, 3}));
    f.Item(0x5003, f.Int8(0x5003, {1, 1}));
    f.Item(0x500C, f.Switch(4, {{1, f.Int16(0x500C, {20001})},
                                {2, f.Int16(0x500C, {20002})},
                                {3, f.Int16(0x500C, {20003})}}));
    f.Item(0x500B, f.Switch(4, {{1, f.Int8(0x500B, {1})}, {2, f.Int8(0x500B, {0})},
                                {3, f.Int8(0x500B, {1})}}));

    f.Item(0x100E, f.Int16(0x100E, {1, 271, 261}));
    f.Item(0x5004, f.Int16(0x5004, {271, 1}));

    f.Item(0x1010, f.Int16(0x1010, {11, 13, 256}));
    f.Item(0x1011, f.Int16(0x1011, {11, 9, 13, 8, 256}));
    f.Item(0x500E, f.Switch(28, {{11, f.Int16(0x500E, {15712})}, {9, f.Int16(0x500E, {15710})},
                                 {13, f.Int16(0x500E, {15717})}, {8, f.Int16(0x500E, {15708})},
                                 {256, f.Int16(0x500E, {15744})}}));

    // 0x1012 and its pair share a root: one entry when s52 = 5, two
    // otherwise, and no pair at all when s52 = 9.
    const uint32_t pairRoot = f.Switch(
        52, {{5, f.Seq({f.Int8(0x1012, {7}), f.Int8(0x5002, {7, 1})})},
             {9, f.Seq({f.Int8(0x1012, {7, 4})})}},
        f.Seq({f.Int8(0x1012, {7, 4}), f.Int8(0x5002, {7, 2})}));
    f.Item(0x1012, pairRoot);
    f.Item(0x5002, pairRoot);

    f.Item(0x1014, f.Int8(0x1014, {3, 2, 3}));
    f.Item(0x500D, f.Int8(0x500D, {3, 1}));
    f.Item(0x104D, f.Int8(0x104D, {0}));
    f.Item(0x104E, f.Int8(0x104E, {0, 1}));
    f.Item(0x5010, f.Int8(0x5010, {1, 1}));

    f.Item(0x1016, f.Int8(0x1016, {1, 2}));
    f.Item(0x1017, f.Int8(0x1017, {1, 2, 3, 4, 5}));
    f.Item(0x5006, f.Switch(8, {{1, f.Int8(0x5006, {1})}, {2, f.Int8(0x5006, {2})}}));
    f.Item(0x5007, f.Switch(8, {{1, f.Int8(0x5007, {-4})}, {2, f.Int8(0x5007, {-3})}}));
    // The strict pair exists only with s9 = 0.
    f.Item(0x5005, f.Switch(9, {{0, f.Int8(0x5005, {2, 1})}}));
    return f;
}

Entries EntriesOf(const Answer& a, std::size_t n) {
    Entries all;
    for (std::size_t i = 0; i < n; ++i) all.push_back(a.Entry(i));
    return all;
}

TEST(ChoiceLists, EntriesByItem) {
    struct Case {
        const char* what;
        uint16_t id;
        std::vector<std::pair<uint32_t, int32_t>> settings;
        Entries entries;
    };
    const Case cases[] = {
        {"0x100C: labels of s4, 0x500C and 0x500B per entry, pair (1, 1)", 0x100C, {},
         {{1, 15002, 20001, 1, 1}, {2, 15001, 20002, 0, 0}, {3, 15003, 20003, 1, 0}}},
        {"0x100D: the same from the static list of s4", 0x100D, {},
         {{1, 15002, 20001, 1, 1}, {2, 15001, 20002, 0, 0}, {3, 15003, 20003, 1, 0}}},
        {"0x100E: labels of s5, pair (271, 1)", 0x100E, {},
         {{1, 15101, 0, 0, 0}, {271, 15117, 0, 0, 1}, {261, 15107, 0, 0, 0}}},
        {"0x100F: static list of s5", 0x100F, {},
         {{1, 15101, 0, 0, 0}, {271, 15117, 0, 0, 1}, {261, 15107, 0, 0, 0}}},
        {"0x1010: labels and 0x500E, no marks", 0x1010, {},
         {{11, 15762, 15712, 0, 0}, {13, 15767, 15717, 0, 0}, {256, 15744, 15744, 0, 0}}},
        {"0x1011: availability against 0x1010", 0x1011, {},
         {{11, 15762, 15712, 0, 0}, {9, 15760, 15710, 1, 0}, {13, 15767, 15717, 0, 0},
          {8, 15758, 15708, 1, 0}, {256, 15744, 15744, 0, 0}}},
        {"0x1012, s52 = 0: mark 2 on 7", 0x1012, {{52, 0}, {5, 1}},
         {{7, 15302, 0, 0, 2}, {4, 15301, 0, 0, 0}}},
        {"0x1012, s52 = 5: one entry, mark 1", 0x1012, {{52, 5}}, {{7, 15302, 0, 0, 1}}},
        {"0x1012, s52 = 9: no pair, nothing marked", 0x1012, {{52, 9}},
         {{7, 15302, 0, 0, 0}, {4, 15301, 0, 0, 0}}},
        {"0x1013: static list of s7 with the pair of 0x1012", 0x1013, {},
         {{7, 15302, 0, 0, 2}, {4, 15301, 0, 0, 0}}},
        {"0x1014: both entries with the default value marked", 0x1014, {},
         {{3, 0, 0, 0, 1}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 1}}},
        {"0x104D: pair value absent from the list", 0x104D, {}, {{0, 0, 0, 0, 0}}},
        {"0x104E", 0x104E, {}, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}}},
        {"0x1016: 0x5006 as label, 0x5007 as detail by s8, strict pair", 0x1016, {},
         {{1, 1, -4, 0, 0}, {2, 2, -3, 0, 1}}},
        {"0x1017: strict pair", 0x1017, {},
         {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 1}, {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {5, 0, 0, 0, 0}}},
    };
    FixtureTree f = MiniModel();
    const DatabaseImage image = f.View();
    for (const Case& c : cases) {
        const Request s = Request().Set(c.settings);
        const RequestRecord* r = s.Record();
        const auto size = static_cast<uint32_t>(c.entries.size() * 20);
        const Answer query = Ask(DrvCall(image, c.id, r), 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA) << c.what;
        EXPECT_EQ(query.size, size) << c.what;
        const Answer a = Ask(DrvCall(image, c.id, r), size + 8);
        ASSERT_EQ(a.result, RESULT_OK) << c.what;
        EXPECT_EQ(a.size, kUntouched) << c.what << ": a list leaves the size word alone";
        EXPECT_EQ(EntriesOf(a, c.entries.size()), c.entries) << c.what;
        EXPECT_EQ(a.bytes[size], kFill) << c.what;
    }
}

TEST(ChoiceLists, SizeProtocol) {
    FixtureTree f = MiniModel();
    const DatabaseImage image = f.View();
    const Request s;
    const RequestRecord* r = s.Record();
    for (uint16_t id : {uint16_t{0x100C}, uint16_t{0x100D}, uint16_t{0x1017}}) {
        const uint32_t size = id == 0x1017 ? 100 : 60;
        const Answer none = Ask(DrvCall(image, id, r), 4096, true);
        EXPECT_EQ(none.result, RESULT_MORE_DATA);
        EXPECT_EQ(none.size, size);
        const Answer shortBy1 = Ask(DrvCall(image, id, r), size - 1);
        EXPECT_EQ(shortBy1.result, RESULT_MORE_DATA);
        EXPECT_EQ(shortBy1.size, size);
        EXPECT_EQ(shortBy1.bytes, std::vector<uint8_t>(size - 1, kFill)) << "buffer untouched";
        const Answer exact = Ask(DrvCall(image, id, r), size);
        EXPECT_EQ(exact.result, RESULT_OK);
        EXPECT_EQ(exact.size, kUntouched);
    }
    // Ids routed to lists that the index does not hold.
    for (uint16_t id : {uint16_t{0x1051}, uint16_t{0x1054}}) {
        const Answer a = Ask(DrvCall(image, id, r), 100);
        EXPECT_EQ(a.result, RESULT_NO_ITEM);
        EXPECT_EQ(a.size, kUntouched);
        EXPECT_EQ(a.bytes, std::vector<uint8_t>(100, kFill));
    }
    // A list item without a leaf under these settings answers as its walk does.
    FixtureTree g;
    g.Item(0x1016, g.Switch(52, {{1, g.Int8(0x1016, {1})}}));
    const DatabaseImage noLeaf = g.View();
    const Answer none = Ask(DrvCall(noLeaf, 0x1016, r), 100);
    EXPECT_EQ(none.result, RESULT_NO_VALUE);
    EXPECT_EQ(none.size, kUntouched);
}

// One list item and whatever a case adds: small images that show one fault.
struct Mini {
    FixtureTree f;
    Answer Run(uint16_t id, const Request& s = Request(), uint32_t bufferSize = 200) {
        return Ask(DrvCall(f.View(), id, s.Record()), bufferSize);
    }
};

TEST(ChoiceLists, LabelFailuresKeepWhatWasWritten) {
    {  // A value missing from the static list: earlier entries labelled.
        Mini m;
        m.f.StaticList(5, {{1, 15101}, {271, 15117}, {261, 15107}});
        m.f.Item(0x100E, m.f.Int16(0x100E, {1, 999, 261}));
        const Answer a = m.Run(0x100E);
        EXPECT_EQ(a.result, RESULT_NO_VALUE);
        EXPECT_EQ(a.size, kUntouched);
        EXPECT_EQ(EntriesOf(a, 3), (Entries{{1, 15101, 0, 0, 0}, {999, 0, 0, 0, 0}, {261, 0, 0, 0, 0}}));
    }
    {  // No static list for the label setting.
        Mini m;
        m.f.StaticList(4, {{1, 15002}});
        m.f.Item(0x100E, m.f.Int16(0x100E, {1}));
        const Answer a = m.Run(0x100E);
        EXPECT_EQ(a.result, RESULT_NO_VALUE);
        EXPECT_EQ(a.Entry(0), (std::vector<int32_t>{1, 0, 0, 0, 0}));
    }
    {  // More values than the static list holds.
        Mini m;
        m.f.StaticList(7, {{7, 15302}, {4, 15301}});
        m.f.Item(0x1012, m.f.Int8(0x1012, {7, 4, 7}));
        EXPECT_EQ(m.Run(0x1012).result, RESULT_ERROR);
    }
    {  // A list running past the value array, and one starting before it.
        for (int32_t start : {1, -1}) {
            Mini m;
            m.f.StaticList(7, {{7, 15302}, {4, 15301}});
            m.f.image.choiceListStart[0] = start;
            m.f.Item(0x1012, m.f.Int8(0x1012, {7}));  // 7 lies past the shifted end
            EXPECT_EQ(m.Run(0x1012).result, RESULT_ERROR) << "start " << start;
            // The static path reads the same positions for its values.
            EXPECT_EQ(m.Run(0x1013).result, RESULT_ERROR) << "start " << start;
        }
    }
    {  // A value found before the scan reaches the end of the arrays is labelled.
        Mini m;
        m.f.StaticList(7, {{7, 15302}, {4, 15301}});
        m.f.image.choiceListStart[0] = 1;
        m.f.Item(0x1012, m.f.Int8(0x1012, {4}));
        const Answer a = m.Run(0x1012);
        EXPECT_EQ(a.result, RESULT_OK);
        EXPECT_EQ(a.Entry(0), (std::vector<int32_t>{4, 15301, 0, 0, 0}));
    }
    {  // Static path without any static list, or without one for its setting.
        Mini m;
        EXPECT_EQ(m.Run(0x100F).result, RESULT_NO_VALUE);
        m.f.StaticList(4, {{1, 15002}});
        const Answer a = m.Run(0x100F);
        EXPECT_EQ(a.result, RESULT_NO_VALUE);
        EXPECT_EQ(a.size, kUntouched);
    }
}

TEST(ChoiceLists, DependentValueFailures) {
    FixtureTree f = MiniModel();
    const DatabaseImage image = f.View();
    {  // Too few settings for the replaced setting: values and labels stand.
        const Answer a = Ask(DrvCall(image, 0x100C, Request(4).Record()), 60);
        EXPECT_EQ(a.result, RESULT_BAD_SETTINGS);
        EXPECT_EQ(a.size, kUntouched);
        EXPECT_EQ(EntriesOf(a, 3), (Entries{{1, 15002, 0, 0, 0}, {2, 15001, 0, 0, 0}, {3, 15003, 0, 0, 0}}));
        EXPECT_EQ(Ask(DrvCall(image, 0x100C, Request(5).Record()), 60).result, RESULT_OK);
        EXPECT_EQ(Ask(DrvCall(image, 0x1016, Request(8).Record()), 40).result, RESULT_BAD_SETTINGS);
        EXPECT_EQ(Ask(DrvCall(image, 0x1011, Request(28).Record()), 100).result, RESULT_BAD_SETTINGS);
        RequestRecord noArray = *Request().Record();
        noArray.settings = nullptr;
        EXPECT_EQ(Ask(DrvCall(image, 0x100C, &noArray), 60).result, RESULT_BAD_SETTINGS);
    }
    {  // A dependent item without a value for one entry's value.
        Mini m;
        m.f.StaticList(4, {{1, 15002}, {2, 15001}});
        m.f.Item(0x100C, m.f.Int8(0x100C, {1, 2}));
        m.f.Item(0x500C, m.f.Switch(4, {{1, m.f.Int16(0x500C, {20001})}}));
        m.f.Item(0x500B, m.f.Int8(0x500B, {0}));
        const Answer a = m.Run(0x100C);
        EXPECT_EQ(a.result, RESULT_NO_VALUE);
        EXPECT_EQ(EntriesOf(a, 2), (Entries{{1, 15002, 20001, 0, 0}, {2, 15001, 0, 0, 0}}));
    }
    {  // A dependent value of two numbers does not fit its word. This is a
       // fault of the image, not a size the caller could supply.
        Mini m;
        m.f.StaticList(28, {{11, 15762}});
        m.f.Item(0x1010, m.f.Int16(0x1010, {11}));
        m.f.Item(0x500E, m.f.Int16(0x500E, {1, 2}));
        const Answer a = m.Run(0x1010);
        EXPECT_EQ(a.result, RESULT_ERROR);
        EXPECT_EQ(a.size, kUntouched);
    }
    {  // The first of two dependent values read past its pool: the call
       // fails there, and the second (0x500B, the flag) is not read at all.
        Mini m;
        m.f.StaticList(4, {{1, 15002}, {2, 15001}});
        m.f.Item(0x100C, m.f.Int8(0x100C, {1, 2}));
        m.f.Item(0x500C, m.f.Leaf(KIND_LEAF_INT16, 99, 1, 0x500C));
        m.f.Item(0x500B, m.f.Int8(0x500B, {1}));
        const Answer a = m.Run(0x100C);
        EXPECT_EQ(a.result, RESULT_ERROR);
        EXPECT_EQ(a.size, kUntouched);
        EXPECT_EQ(EntriesOf(a, 2), (Entries{{1, 15002, 0, 0, 0}, {2, 15001, 0, 0, 0}}));
    }
}

TEST(ChoiceLists, AvailabilityFailures) {
    // 0x1011 lists 11, 9, 13, 8; the merge walk takes 0x1010 to be its
    // available part in the same order.
    enum class Leaf { Int16, Bytes, PastPool };
    struct Case {
        const char* what;
        Leaf leaf;
        std::vector<int16_t> available;
        int32_t expected;
        std::vector<int32_t> flags;
    };
    const Case cases[] = {
        {"same list", Leaf::Int16, {11, 9, 13, 8}, RESULT_OK, {0, 0, 0, 0}},
        {"extra values past the last match are ignored", Leaf::Int16, {11, 8, 5, 6}, RESULT_OK, {0, 1, 1, 0}},
        {"another order marks matches as unavailable", Leaf::Int16, {13, 11}, RESULT_OK, {1, 1, 0, 1}},
        {"used up before the last entry", Leaf::Int16, {11, 13}, RESULT_ERROR, {0, 1, 0, 0}},
        {"empty", Leaf::Int16, {}, RESULT_ERROR, {0, 0, 0, 0}},
        {"delivered as bytes", Leaf::Bytes, {}, RESULT_ERROR, {0, 0, 0, 0}},
        {"four numbers read past their pool", Leaf::PastPool, {}, RESULT_ERROR, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Mini m;
        m.f.StaticList(28, {{11, 1}, {9, 2}, {13, 3}, {8, 4}});
        m.f.Item(0x1011, m.f.Int16(0x1011, {11, 9, 13, 8}));
        m.f.Item(0x500E, m.f.Int8(0x500E, {5}));
        uint32_t available = 0;
        switch (c.leaf) {
            case Leaf::Int16: available = m.f.Int16(0x1010, c.available); break;
            case Leaf::Bytes: available = m.f.Bytes(0x1010, {11, 9, 13, 8}); break;
            case Leaf::PastPool: available = m.f.Leaf(KIND_LEAF_INT16, 99, 4, 0x1010); break;
        }
        m.f.Item(0x1010, available);
        const Answer a = m.Run(0x1011);
        EXPECT_EQ(a.result, c.expected) << c.what;
        EXPECT_EQ(a.size, kUntouched) << c.what;
        EXPECT_EQ((std::vector<int32_t>{a.Entry(0)[3], a.Entry(1)[3], a.Entry(2)[3], a.Entry(3)[3]}), c.flags)
            << c.what;
    }
    {  // 0x1010 without a value: its lookup result ends the call.
        Mini m;
        m.f.StaticList(28, {{11, 1}});
        m.f.Item(0x1011, m.f.Int16(0x1011, {11}));
        m.f.Item(0x500E, m.f.Int8(0x500E, {5}));
        m.f.Item(0x1010, m.f.Switch(28, {}));
        EXPECT_EQ(m.Run(0x1011).result, RESULT_NO_VALUE);
    }
}

TEST(ChoiceLists, DefaultPairFailures) {
    struct Case {
        const char* what;
        uint16_t id;
        std::vector<int8_t> pair;  // empty: the pair has no value
        int32_t expected;
    };
    const Case cases[] = {
        {"lenient, pair absent", 0x1014, {}, RESULT_OK},
        {"lenient, pair of one number", 0x1014, {3}, RESULT_ERROR},
        {"lenient, pair of three numbers", 0x1014, {3, 1, 0}, RESULT_ERROR},
        {"strict, pair absent", 0x1017, {}, RESULT_NO_VALUE},
        {"strict, pair of one number", 0x1017, {3}, RESULT_ERROR},
        {"strict, pair of three numbers", 0x1017, {3, 1, 0}, RESULT_ERROR},
    };
    for (const Case& c : cases) {
        Mini m;
        m.f.Item(c.id, m.f.Int8(c.id, {3, 2, 3}));
        const uint16_t pairId = c.id == 0x1014 ? 0x500D : 0x5005;
        m.f.Item(pairId, c.pair.empty() ? m.f.Switch(0, {}) : m.f.Int8(pairId, c.pair));
        const Answer a = m.Run(c.id);
        EXPECT_EQ(a.result, c.expected) << c.what;
        EXPECT_EQ(a.size, kUntouched) << c.what;
        EXPECT_EQ(EntriesOf(a, 3), (Entries{{3, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}})) << c.what;
    }
    {  // A lenient pair missing from the index altogether.
        Mini m;
        m.f.Item(0x104D, m.f.Int8(0x104D, {0}));
        EXPECT_EQ(m.Run(0x104D).result, RESULT_OK);
        m.f.Item(0x1017, m.f.Int8(0x1017, {0}));
        EXPECT_EQ(m.Run(0x1017).result, RESULT_NO_ITEM);
    }
}

TEST(ChoiceLists, DefaultMarksOnlyWhenTheRowAsksForThem) {
    // 0x1014's list and its pair (3, 1) under rows that differ only in the
    // default step: the route table's row marks both 3s; a row that ends
    // before its pair, or names none, leaves every mark clear.
    Mini m;
    m.f.Item(0x1014, m.f.Int8(0x1014, {3, 2, 3}));
    m.f.Item(0x500D, m.f.Int8(0x500D, {3, 1}));
    const DatabaseImage image = m.f.View();
    const DrvRouteRow routed = *FindDrvRoute(0x1014);
    DrvRouteRow endsBefore = routed;
    endsBefore.endsBeforeDefault = true;
    DrvRouteRow noPair = routed;
    noPair.defaultPair = kNoRuleField;
    const struct {
        const char* what;
        DrvRouteRow row;
        std::vector<int32_t> marks;
    } cases[] = {
        {"the route table's row", routed, {1, 0, 1}},
        {"ends before its pair", endsBefore, {0, 0, 0}},
        {"names no pair", noPair, {0, 0, 0}},
    };
    const Request s;
    const RequestRecord* r = s.Record();
    for (const auto& c : cases) {
        const Answer a = Ask([&](uint32_t n, void* b, uint32_t* needed) {
            return ReadDatabaseChoiceList(image, c.row, r, n, b, needed);
        }, 60);
        ASSERT_EQ(a.result, RESULT_OK) << c.what;
        EXPECT_EQ((std::vector<int32_t>{a.Entry(0)[4], a.Entry(1)[4], a.Entry(2)[4]}), c.marks) << c.what;
    }
}

TEST(ChoiceLists, EmptyListWritesNothingButStillRunsItsSteps) {
    Mini m;
    m.f.Item(0x1014, m.f.Int8(0x1014, {}));
    m.f.Item(0x500D, m.f.Int8(0x500D, {3, 1}));
    const DatabaseImage image = m.f.View();
    const Answer query = Ask(DrvCall(image, 0x1014, Request().Record()), 0, true);
    EXPECT_EQ(query.result, RESULT_MORE_DATA);
    EXPECT_EQ(query.size, 0u);
    const Answer a = Ask(DrvCall(image, 0x1014, Request().Record()), 8);
    EXPECT_EQ(a.result, RESULT_OK);
    EXPECT_EQ(a.bytes, std::vector<uint8_t>(8, kFill));
    // The default pair is still read: a malformed one still fails.
    Mini bad;
    bad.f.Item(0x1014, bad.f.Int8(0x1014, {}));
    bad.f.Item(0x500D, bad.f.Int8(0x500D, {3}));
    EXPECT_EQ(bad.Run(0x1014).result, RESULT_ERROR);
}

TEST(ChoiceLists, ListLeafMustHoldOneNumberPerChoice) {
    // A bytes or text leaf would leave the spreading step reading words
    // that were never written.
    for (bool text : {false, true}) {
        Mini m;
        m.f.StaticList(7, {{7, 15302}});
        m.f.Item(0x1012, text ? m.f.Text(0x1012, "ab") : m.f.Bytes(0x1012, {7, 7}));
        const DatabaseImage image = m.f.View();
        const Answer query = Ask(DrvCall(image, 0x1012, Request().Record()), 0, true);
        EXPECT_EQ(query.result, RESULT_ERROR);
        EXPECT_EQ(query.size, kUntouched);
        EXPECT_EQ(Ask(DrvCall(image, 0x1012, Request().Record()), 100).result, RESULT_ERROR);
    }
}

TEST(ChoiceLists, AllocationFailuresHoldNothing) {
    FixtureTree f = MiniModel();
    const DatabaseImage image = f.View();
    const Request s;
    const RequestRecord* r = s.Record();
    for (uint16_t id : {uint16_t{0x100C}, uint16_t{0x1011}, uint16_t{0x1016}}) {
        const uint64_t made = ExpectEachAllocationFailureClean(
            [&] { return Ask(DrvCall(image, id, r), 200).result; },
            [](int32_t result) { return result == RESULT_ERROR; });
        EXPECT_EQ(made, id == 0x1011 ? 2u : 1u) << std::hex << id;
    }
}

// Every id of the partition answers by its route. Each id has a one-number
// leaf; the image has no side tables, so a size query tells the routes
// apart: plain 4 bytes, a list 20, static list and bundle no value, layout
// an error.
// A call that names a printer carries its context down every Drv route:
// where no printer data is read, each id answers it byte for byte as a call
// without the name.
TEST(DrvRouting, EveryIdAnswersACallNamingAPrinterAsOneWithout) {
    FixtureTree f = MiniModel();
    const DatabaseImage image = f.View();
    const Request plain = Request().Set(52, 5);
    static const HVL_WCHAR kName[] = {'P', 0};  // the same spelling compiles on Windows
    const Request named = Request(plain).PrinterName(kName);
    for (uint32_t id = 0x1001; id <= 0x1FFF; ++id) {
        for (const uint32_t size : {0u, 200u}) {
            const Answer expected = Ask(EntryCall(image, Partition::Drv, id, plain.Record()), size);
            EXPECT_EQ(Ask(EntryCall(image, Partition::Drv, id, named.Record()), size), expected)
                << std::hex << id << std::dec << " into " << size << " bytes";
        }
    }
}

TEST(DrvRouting, EveryIdAnswersByItsRoute) {
    FixtureTree f;
    std::vector<uint32_t> leaves;
    for (uint32_t id = 0x1001; id <= 0x1FFF; ++id) {
        leaves.push_back(f.Int8(static_cast<uint16_t>(id), {1}));
    }
    const uint32_t root = f.Seq(leaves);
    for (uint32_t id = 0x1001; id <= 0x1FFF; ++id) f.Item(static_cast<uint16_t>(id), root);
    const DatabaseImage image = f.View();

    const std::set<uint32_t> lists = {0x100C, 0x100E, 0x1010, 0x1011, 0x1012, 0x1014,
                                      0x104D, 0x104E, 0x1051, 0x1054, 0x1016, 0x1017};
    const std::set<uint32_t> statics = {0x100D, 0x100F, 0x1013};
    const Request s;
    const RequestRecord* r = s.Record();
    for (uint32_t id = 0x1001; id <= 0x1FFF; ++id) {
        const Answer query = Ask(DrvCall(image, id, r), 0, true);
        if (lists.count(id)) {
            EXPECT_EQ(query.result, RESULT_MORE_DATA) << std::hex << id;
            EXPECT_EQ(query.size, 20u) << std::hex << id;
        } else if (statics.count(id) || (id >= 0x1018 && id <= 0x101D)) {
            EXPECT_EQ(query.result, RESULT_NO_VALUE) << std::hex << id;
        } else if (id == 0x101E) {
            EXPECT_EQ(query.result, RESULT_ERROR) << std::hex << id;
        } else {
            EXPECT_EQ(query.result, RESULT_MORE_DATA) << std::hex << id;
            EXPECT_EQ(query.size, 4u) << std::hex << id;
        }
    }
    // Only the low 16 bits of the id count; a plain item reports its size on success.
    for (const uint32_t id : {0x70001001u, 0x1060u}) {
        const Answer a = Ask(DrvCall(image, id, r), 4);
        EXPECT_EQ(a.result, RESULT_OK) << std::hex << id;
        EXPECT_EQ(a.size, 4u) << std::hex << id;
    }
}

}  // namespace
}  // namespace hvl::test
