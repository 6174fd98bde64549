// side_tables_test.cpp - the static choice lists, the bundle table and the
// layout key rows and records of the built-in image.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "answering.h"
#include "engine/tree_walk.h"
#include "image/builtin_image.h"

namespace hvl::test {
namespace {

// Checks the four choice lists packed into one shared value/label array: each list names a
// setting, a start and a length, and its entries sit at start through start plus length minus one
// in both the values and the labels arrays, in the order given.
TEST(SideTables, StaticChoiceListsWithTheirLabels) {
    const ChoiceListTable& lists = BuiltinImage().choiceLists;
    ASSERT_EQ(lists.listCount, 4u);
    ASSERT_EQ(lists.valueCount, 35u);
    struct List {
        uint16_t setting;
        int32_t start;
        std::vector<std::pair<uint16_t, int32_t>> values;
    };
    // The starts follow from the lengths packed back to back: 19 entries from 0, then 2 from 19,
    // 11 from 21 and 3 from 32, which ends at 35, the value count asserted above.
    const List expected[] = {
        {28, 0, {{11, 15762}, {9, 15760}, {13, 15767}, {1, 15751}, {5, 15755}, {260, 15780},
                 {261, 15781}, {275, 15792}, {8, 15758}, {66, 15757}, {12, 15765}, {257, 15764},
                 {3, 15769}, {24, 15793}, {262, 15782}, {272, 15789}, {273, 15790},
                 {274, 15791}, {256, 15744}}},
        {7, 19, {{7, 15302}, {4, 15301}}},
        {5, 21, {{1, 15101}, {271, 15117}, {277, 15123}, {261, 15107}, {279, 15125},
                 {259, 15105}, {273, 15119}, {258, 15104}, {2, 15102}, {263, 15109},
                 {383, 15128}}},
        {4, 32, {{1, 15002}, {2, 15001}, {3, 15003}}},
    };
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("list " + std::to_string(i));
        EXPECT_EQ(lists.settingIndex[i], expected[i].setting);
        EXPECT_EQ(lists.start[i], expected[i].start);
        // An ASSERT, so a wrong length ends the test before the inner loop indexes entries the
        // list may not own.
        ASSERT_EQ(lists.length[i], expected[i].values.size());
        for (std::size_t v = 0; v < expected[i].values.size(); ++v) {
            // Entry v of list i sits at its start plus v; for list 2, starting at 21, entry 10 is
            // read at 31.
            const auto at = static_cast<std::size_t>(lists.start[i]) + v;
            EXPECT_EQ(lists.values[at], expected[i].values[v].first);
            EXPECT_EQ(lists.labels[at], expected[i].values[v].second);
        }
    }
}

// Checks the bundle table, whose members form one array sliced by each bundle's start and length,
// then looks into some members through the node table.
TEST(SideTables, BundlesInOrderWithTheirMemberCounts) {
    const DatabaseImage& image = BuiltinImage();
    const BundleTable& bundles = image.bundles;
    ASSERT_EQ(bundles.bundleCount, 5u);
    ASSERT_EQ(bundles.memberCount, 10u);
    const uint16_t ids[] = {0x1019, 0x1018, 0x101D, 0x101C, 0x101B};
    const uint16_t lengths[] = {5, 2, 1, 1, 1};
    // Each start is the previous start plus the previous length (0+5=5, 5+2=7, 7+1=8, 8+1=9), and
    // 9+1 ends at the member count of 10.
    const uint32_t starts[] = {0, 5, 7, 8, 9};
    for (uint32_t b = 0; b < 5; ++b) {
        EXPECT_EQ(bundles.ids[b], ids[b]);
        EXPECT_EQ(bundles.length[b], lengths[b]);
        EXPECT_EQ(bundles.start[b], starts[b]);
    }
    // The members that the catalogue names by kind.
    const auto kindOf = [&](uint32_t member) {
        // A member is an index into image.nodes, and its kind is read from that node's head.
        return NodeKindOf(image.nodes[bundles.members[member]].head);
    };
    EXPECT_EQ(kindOf(1), KIND_SETTING_SWITCH);
    EXPECT_EQ(kindOf(2), KIND_GUARDED_SEQUENCE);
    EXPECT_EQ(kindOf(3), KIND_GUARDED_SEQUENCE);
    EXPECT_EQ(kindOf(4), KIND_SETTING_SWITCH);
    EXPECT_EQ(kindOf(6), KIND_MASKED_SETTING_SWITCH);
    // The paper member is the root of the paper items.
    LeafRef leaf{};
    const Request request = Request(29).Set(28, 9);
    const NodeEntry paper = image.nodes[bundles.members[2]];
    // The walk runs from member 2's head to its tail with this request's record and must succeed;
    // leaf only receives the walk's output and is not checked.
    ASSERT_EQ(WalkNode(image, 0x500E, request.Record(), paper.head, paper.tail, &leaf), RESULT_OK);
}

// Reads the little-endian 16-bit word at index word, so bytes 0x34 then 0x12 give 0x1234.
uint16_t Word(const uint8_t* record, std::size_t word) {
    return static_cast<uint16_t>(record[2 * word] | record[2 * word + 1] << 8);
}

// Checks that the layout keys come in five groups, that no two keys repeat, and that each key's
// records carry words derived from its settings.
TEST(SideTables, LayoutRowsInCatalogueOrder) {
    const LayoutTable& layout = BuiltinImage().layout;
    ASSERT_EQ(layout.keyCount, 144u);
    EXPECT_EQ(layout.recordACount, 144u);
    EXPECT_EQ(layout.recordBCount, 1u);
    EXPECT_EQ(layout.recordCCount, 10u);
    EXPECT_EQ(layout.recordDCount, 1u);

    // Groups by (setting 4, setting 9): 36, 36, 66, 3 and 3 rows.
    const std::pair<int16_t, int16_t> groups[] = {{1, 0}, {1, 1}, {2, 2}, {3, 0}, {3, 1}};
    const uint32_t sizes[] = {36, 36, 66, 3, 3};
    // The row counter runs on across the groups: 36+36+66 = 138 rows come before the last two
    // groups of three, which hold rows 138 to 143.
    uint32_t row = 0;
    for (std::size_t g = 0; g < 5; ++g) {
        for (uint32_t i = 0; i < sizes[g]; ++i, ++row) {
            EXPECT_EQ(layout.keys[row].setting4, groups[g].first) << row;
            EXPECT_EQ(layout.keys[row].setting9, groups[g].second) << row;
        }
    }
    // insert returns false in .second for a key already present, so any two rows with the same six
    // settings fail.
    std::set<std::array<int16_t, 6>> seen;
    for (uint32_t r = 0; r < 144; ++r) {
        const LayoutKey& k = layout.keys[r];
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_TRUE(seen.insert({k.setting4, k.setting9, k.setting5, k.setting8, k.setting6,
                                 k.setting81}).second);
        EXPECT_EQ(k.setting81, 0);
        EXPECT_EQ(k.recordA, r);
        EXPECT_EQ(k.recordB, 0);
        EXPECT_EQ(k.recordD, 0);
        // An ASSERT, so an index past the ten C records ends the test before the pointer below is
        // formed and read.
        ASSERT_LT(k.recordC, 10);
        const uint8_t* c = layout.recordsC + kLayoutRecordCSize * k.recordC;
        // Word 1 is 4 for setting5 261 or 383 and 7 otherwise; word 3 is 5 times (setting8 - 1),
        // so setting8 = 3 expects 10.
        EXPECT_EQ(Word(c, 1), k.setting5 == 261 || k.setting5 == 383 ? 4 : 7);
        EXPECT_EQ(Word(c, 3), 5 * (k.setting8 - 1));
        const uint8_t* a = layout.recordsA + kLayoutRecordASize * r;
        EXPECT_EQ(Word(a, 8), k.setting9);
        EXPECT_EQ(Word(a, 7), k.setting6 == 1 ? 1 : 0);
    }
    // Setting 6 = 2 comes before 1; the third family has direction 1 only.
    EXPECT_EQ(layout.keys[0].setting6, 2);
    EXPECT_EQ(layout.keys[1].setting6, 1);
    // These are the six rows of the two last groups, the ones with setting4 = 3.
    for (uint32_t r = 138; r < 144; ++r) {
        EXPECT_EQ(layout.keys[r].setting6, 1);
        EXPECT_EQ(layout.keys[r].setting8, 1);
    }
    EXPECT_EQ(layout.keys[138].setting5, 271);
    EXPECT_EQ(layout.keys[139].setting5, 277);
    EXPECT_EQ(layout.keys[140].setting5, 279);
}

TEST(SideTables, LayoutRecordsAsCatalogued) {
    const LayoutTable& layout = BuiltinImage().layout;
    const std::vector<uint8_t> row0 = {
        0x48, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x68, 0x01, 0x68, 0x01, 0x68, 0x01, 0x68, 0x01, 0x02, 0x00,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Record A is compared here as 48 bytes and record C as 36, the same strides the loops below
    // step by.
    EXPECT_EQ(std::vector<uint8_t>(layout.recordsA, layout.recordsA + 48), row0);
    const std::vector<uint8_t> c0 = {0x0D, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00,
                                     0x56, 0x54, 0x00, 0x00, 0x24, 0x6D, 0x00, 0x00,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(layout.recordsC, layout.recordsC + 36), c0);
    // Each pair is word 1 and word 3 of one C record; word 3 steps by 5 as the rule checked in the
    // test above, 5 * (setting8 - 1), gives.
    const std::pair<uint16_t, uint16_t> cWords[] = {{7, 0}, {7, 10}, {7, 20}, {4, 0}, {4, 10},
                                                    {4, 20}, {7, 5},  {7, 15}, {4, 5}, {4, 15}};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Word(layout.recordsC + 36 * i, 1), cWords[i].first) << i;
        EXPECT_EQ(Word(layout.recordsC + 36 * i, 3), cWords[i].second) << i;
    }
    // The single B and D records are all zero bytes.
    EXPECT_EQ(std::vector<uint8_t>(layout.recordsB, layout.recordsB + 40), std::vector<uint8_t>(40, 0));
    EXPECT_EQ(std::vector<uint8_t>(layout.recordsD, layout.recordsD + 48), std::vector<uint8_t>(48, 0));

    // Records whose words follow the other settings: family 2, quality 3
    // (720 for the dense pass) and family 3 (wide head words), draft (180).
    for (uint32_t r = 0; r < 144; ++r) {
        const LayoutKey& k = layout.keys[r];
        const uint8_t* a = layout.recordsA + 48 * r;
        SCOPED_TRACE("row " + std::to_string(r));
        const bool draft = k.setting8 == 5;
        // The conditional nests: a draft row expects 180; otherwise setting4 = 2 with setting8 of
        // 1 or 3 expects 720, so setting8 = 2 expects 360.
        EXPECT_EQ(Word(a, 11), draft ? 180 : k.setting4 == 2 && (k.setting8 == 1 || k.setting8 == 3) ? 720 : 360);
        EXPECT_EQ(Word(a, 9), draft ? 180 : 360);
        // Setting4 picks word 2: 1 gives 8, 2 gives 7, and any other value gives 9.
        EXPECT_EQ(Word(a, 2), k.setting4 == 1 ? 8 : k.setting4 == 2 ? 7 : 9);
        EXPECT_EQ(Word(a, 5), k.setting4 == 3 ? 128 : 0);
        EXPECT_EQ(Word(a, 6), k.setting8 <= 2 ? 1 : 0);
    }
    // Row 143 is the last of the 144 A records, at byte offset 48 * 143.
    EXPECT_EQ(Word(layout.recordsA + 48 * 143, 1), 24);  // the last row: medium 279
}

}  // namespace
}  // namespace hvl::test
