// catalogue_constants_test.cpp - the item index and the items that answer
// the same value under any settings.
#include <algorithm>

#include "catalogue_support.h"
#include "engine/item_lookup.h"

namespace hvl::test {
namespace {

// Every id the index holds, partition by partition.
const std::vector<uint16_t> kIndexedIds = {
    // Root
    0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x000C, 0x000D, 0x000E,
    0x000F, 0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0018, 0x0019, 0x001D, 0x0021, 0x0022,
    0x0023, 0x0024, 0x0026, 0x0027,
    // Drv
    0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A, 0x100B,
    0x100C, 0x100E, 0x1010, 0x1011, 0x1012, 0x1014, 0x1015, 0x1016, 0x1017, 0x101F, 0x1020,
    0x1021, 0x1022, 0x1023, 0x1024, 0x1025, 0x1026, 0x1028, 0x102A, 0x102B, 0x102C, 0x102D,
    0x102E, 0x102F, 0x1032, 0x1033, 0x1034, 0x1035, 0x1037, 0x1038, 0x1039, 0x103A, 0x103B,
    0x103C, 0x103D, 0x103E, 0x103F, 0x1041, 0x1047, 0x1048, 0x104B, 0x104C, 0x104D, 0x104E,
    0x104F,
    // LM
    0x2001, 0x2002, 0x2003, 0x2004, 0x2007, 0x2009, 0x200A, 0x200B, 0x200F, 0x2010, 0x2011,
    0x2012, 0x2013, 0x2014, 0x2016, 0x2017, 0x2018, 0x2019, 0x201A, 0x201B, 0x201C, 0x201D,
    0x201E, 0x2021, 0x2022, 0x2026, 0x202B, 0x202D, 0x202E, 0x2036, 0x203D,
    // Mnt
    0x3001, 0x3002, 0x3003, 0x3004, 0x3006, 0x3007, 0x3008, 0x300B,
    // PA
    0x4001, 0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007, 0x4008,
    // Internal
    0x5002, 0x5003, 0x5004, 0x5005, 0x5006, 0x5007, 0x5008, 0x500B, 0x500C, 0x500D, 0x500E,
    0x5010,
    // SM
    0x600D, 0x6011,
};

// Copying itemCount ids into a vector and comparing it with kIndexedIds checks membership and
// order at once. The size assert stops the test first if the list itself gains or loses an entry:
// 26 Root, 56 Drv, 31 LM, 8 Mnt, 8 PA, 12 Internal and 2 SM make 143.
TEST(CatalogueIndex, HoldsExactlyTheCataloguedIdsInAscendingOrder) {
    const DatabaseImage& image = BuiltinImage();
    ASSERT_EQ(kIndexedIds.size(), 143u);
    const std::vector<uint16_t> stored(image.itemIds, image.itemIds + image.itemCount);
    EXPECT_EQ(stored, kIndexedIds);
}

TEST(CatalogueIndex, NodeZeroIsTheSequenceOverEveryTopLevelTreeAndRootOf5008) {
    const DatabaseImage& image = BuiltinImage();
    // Node 0 is read as a head/tail pair. The head gives the kind and operand checked next, and
    // CountOf(root.tail) becomes the upper bound for every other item's root below.
    const NodeEntry root = image.nodes[0];
    EXPECT_EQ(NodeKindOf(root.head), KIND_SEQUENCE);
    EXPECT_EQ(OperandOf(root.head), 1u);
    // std::find returns the end pointer when 0x5008 is absent. The ASSERT_NE then stops the test
    // before position - image.itemIds could index itemRoots out of range.
    const auto position = std::find(image.itemIds, image.itemIds + image.itemCount, 0x5008);
    ASSERT_NE(position, image.itemIds + image.itemCount);
    // itemRoots runs parallel to itemIds, so the offset of 0x5008 in the id array selects its
    // root, which must be node 0.
    EXPECT_EQ(image.itemRoots[position - image.itemIds], 0u);
    // Every other root is one of the top-level trees.
    for (uint32_t i = 0; i < image.itemCount; ++i) {
        // 0x5008 is skipped because its root 0 would fail the lower bound of 1.
        if (image.itemIds[i] != 0x5008) {
            // SCOPED_TRACE labels any failure in this pass with the id in hex, since one loop
            // checks all itemCount entries.
            SCOPED_TRACE(Hex(image.itemIds[i]));
            EXPECT_GE(image.itemRoots[i], 1u);
            // Both bounds are inclusive, so a root equal to the tail count passes.
            EXPECT_LE(image.itemRoots[i], CountOf(root.tail));
        }
    }
}

// Ids without a root: gaps of each partition, the side-table items and the
// list items without a leaf, and the pair item that no list here has.
TEST(CatalogueIndex, IdsNotIndexedAnswerNoItem) {
    // These ids fall between indexed ids (0x000A after 0x0009, 0x0FFF and 0x1050 between
    // partitions, 0x2037 inside LM), below the first id 0x0002, or past a partition's last id
    // (0x4009, 0x6012). Each must answer RESULT_NO_ITEM through the full Catalogue call.
    for (const uint16_t id : std::vector<uint16_t>{0x0001, 0x000A, 0x0015, 0x0FFF, 0x1040, 0x1050, 0x1051, 0x1054,
                              0x2005, 0x2037, 0x3005, 0x300C, 0x4009, 0x6001, 0x6012}) {
        SCOPED_TRACE(Hex(id));
        EXPECT_EQ(AnswerOf(Catalogue(id, Request())).result, RESULT_NO_ITEM);
    }
    const DatabaseImage& image = BuiltinImage();
    // None of these ids is in kIndexedIds, yet 0x100D and 0x1018 to 0x101E answer through the Drv
    // entry body in the Drv tests. The check therefore stays at LookupItem with a null settings
    // pointer rather than at the Catalogue call.
    for (const uint16_t id : std::vector<uint16_t>{0x100D, 0x100F, 0x1013, 0x1018, 0x1019, 0x101A, 0x101B, 0x101C,
                              0x101D, 0x101E, 0x5011}) {
        SCOPED_TRACE(Hex(id));
        // The out-parameter is value-initialised, so it holds defined zeros whether or not
        // LookupItem writes it on failure.
        LeafRef leaf{};
        EXPECT_EQ(LookupItem(image, id, nullptr, &leaf), RESULT_NO_ITEM);
    }
}

// Pairs an item id with the Want its answer must equal; Txt builds a text want and Num a list of
// numbers.
struct Constant {
    uint16_t id;
    Want want;
};

// Multi-number wants are whole tables flattened in order. For example, 0x3001 is five rows of ten
// numbers and 0x4001 is four groups of three. 0x1011 repeats the first eight values of 0x1010,
// adds ten more and ends on the same 256.
const Constant kConstants[] = {
    // Root
    {0x0002, Txt("1.50")}, {0x0004, Num({1})}, {0x0005, Num({102})}, {0x0006, Num({103})},
    {0x0007, Num({102})}, {0x0009, Num({1})}, {0x000C, Num({1})}, {0x000D, Num({0})},
    {0x000E, Num({3})}, {0x000F, Num({0})}, {0x0011, Num({17603})}, {0x0021, Num({1})},
    {0x0022, Num({0})}, {0x0024, Num({1})},
    // LM
    {0x2002, Num({0})}, {0x2003, Num({5019, 5456, 25010, 2})}, {0x2004, Num({2181})},
    {0x2007, Num({255, 16711680, 65535, -1, -1})}, {0x200A, Num({1})}, {0x200B, Num({5011})},
    {0x2010, Num({0, 4, 1})}, {0x2011, Num({0})}, {0x2014, Num({1})}, {0x2016, Num({0})},
    {0x2017, Num({0})}, {0x2018, Num({103})}, {0x2019, Num({200})}, {0x201B, Num({100})},
    {0x201C, Num({1})}, {0x201D, Num({0})}, {0x201E, Num({5026, 5458, 0, 0})},
    {0x2021, Num({1})}, {0x2022, Num({8})}, {0x2026, Num({1})}, {0x202E, Num({0})},
    {0x203D, Num({2})},
    // Mnt
    {0x3001, Num({0, 16801, 2201, 2202, 2201, 16821, 501, 1, 1, 100,
                  2, 16805, 2213, 2214, 2213, 16825, 505, 1, 1, 500,
                  3, 16806, 2216, 2217, 2216, 16826, 506, 1, 1, 600,
                  6, 16809, 2225, 2226, 2227, 16829, 509, 1, 2, 900,
                  7, 16810, 2228, 2229, 2230, 16830, 510, 1, 1, 1000})},
    {0x3002, Num({10})},
    {0x3003, Num({1, 100, 0, 2, 100, 0, 13, 3, 6, 3, 16901, 2, 999, 0, 0, 1, 500, 0, 3, 16921, 18,
                  5, 0, 9999, 2, 500, 0, 13, 3, 6, 3, 16901, 2, 999, 0, 0, 1, 600, 0, 3, 16922,
                  18, 5, 0, 9999, 2, 600, 0, 13, 3, 6, 3, 16901, 2, 999, 0, 0, 1, 900, 0, 3,
                  16941, 18, 5, 0, 9999, 2, 900, 0, 999, 0, 0, 1, 1000, 0, 8, 0, 0, 999, 0, 0,
                  1, 9999, 0, 999, 0, 0, 0, 0, 0})},
    {0x3004, Num({3})}, {0x3006, Num({0})}, {0x3007, Num({0, 1, 10, 30, 60})}, {0x3008, Num({0})},
    // PA, SM
    {0x4001, Num({1, 17002, 2041, 2, 17003, 2042, 3, 17004, 2043, 4, 17005, 2044})},
    {0x4008, Num({10102})}, {0x600D, Num({0})}, {0x6011, Num({7082})},
    // Drv
    {0x1005, Num({24130, 58420})}, {0x1006, Num({10000, 10000})},
    {0x100B, Num({4, 5, 81, 7, 8, 6})},
    {0x1010, Num({11, 9, 13, 1, 5, 260, 261, 275, 256})},
    {0x1011, Num({11, 9, 13, 1, 5, 260, 261, 275, 8, 66, 12, 257, 3, 24, 262, 272, 273, 274, 256})},
    {0x1017, Num({1, 2, 3, 4, 5})}, {0x1020, Num({0, 28, 5, 1, 5, 28})},
    {0x1023, Num({4, 1, 5, 1, 81, 0, 7, 7, 8, 3, 18, 0, 17, 1})},
    {0x1024, Num({42000, 59400})}, {0x1025, Num({1})}, {0x102A, Num({1})},
    {0x102B, Num({21001, 21002, 21003, 21011, 21013})},
    {0x102C, Num({21031, 21041, 21042, 21043, 21067, 21051, 21052, 21053, 21054})},
    {0x1037, Num({0})}, {0x1039, Num({72})}, {0x103C, Num({3, 15805, 16051})},
    {0x103D, Num({72})},
    {0x103E, Num({0, 17402, 2102, 0, 1, 17403, 2103, 0, 2, 17404, 2104, 2})},
    {0x103F, Num({0, 15601, 0, 10, 1, 15602, 1, 14, 2, 15603, 2, 18, 3, 15604, 3, 22})},
    {0x104B, Num({0})}, {0x104C, Num({0})}, {0x104E, Num({0})}, {0x104F, Num({1})},
};

TEST(CatalogueConstants, AnswerTheirValueWithoutSettings) {
    // Request(0) carries no settings at all, so an item here passes only if its answer needs none;
    // ExpectAnswer's last argument labels the failure.
    for (const auto& item : kConstants) {
        ExpectAnswer(item.id, Request(0), item.want, "constant");
    }
}

// Names the model chooses: only their stored size is fixed.
TEST(CatalogueConstants, NamesHaveTheirCataloguedLength) {
    // Stored sizes count the terminating NUL, so a 12-byte name holds 11 characters; 0x0019 and
    // 0x0023 are the longer 30 and 32.
    const std::pair<uint16_t, std::size_t> kNames[] = {
        {0x0003, 12}, {0x0010, 12}, {0x0013, 12}, {0x0014, 12}, {0x0018, 12}, {0x001D, 12},
        {0x0026, 12}, {0x0027, 12}, {0x0019, 30}, {0x0023, 32}, {0x201A, 12}, {0x202B, 12},
        {0x101F, 12}, {0x1034, 12}, {0x1035, 12}, {0x103B, 12}, {0x1047, 12}, {0x1048, 12},
    };
    for (const auto& [id, stored] : kNames) {
        SCOPED_TRACE(Hex(id));
        const Answer answer = AnswerOf(Catalogue(id, Request(0)));
        ASSERT_EQ(answer.result, RESULT_OK);
        // find('\0') returning stored - 1, together with the NUL at the back, proves the name
        // holds exactly one NUL, as its last byte.
        const std::string text = answer.Narrow();
        ASSERT_EQ(text.size(), stored);
        EXPECT_EQ(text.back(), '\0');
        EXPECT_EQ(text.find('\0'), stored - 1);
        EXPECT_EQ(text.find('?'), std::string::npos);
    }
}

// Item 0x1032 is computed with no condition: it answers whatever the
// settings, as long as the computation has its settings.
TEST(CatalogueConstants, ComputedItemNeedsOnlyItsOwnSettings) {
    // Only s25 and s26 are set, but 53 settings are required: the same call with Request(52) below
    // fails with RESULT_BAD_SETTINGS.
    const Answer answer = AnswerOf(Catalogue(0x1032, Request(53).Set({{25, 21000}, {26, 29700}})));
    ASSERT_EQ(answer.result, RESULT_OK);
    // 16 bytes are four 32-bit words. The Drv tests check them as {340, 20320, 0, 29700} when s52
    // = 5, which is left unset here.
    EXPECT_EQ(answer.bytes.size(), 16u);
    EXPECT_EQ(AnswerOf(Catalogue(0x1032, Request(52))).result, RESULT_BAD_SETTINGS);
}

}  // namespace
}  // namespace hvl::test
