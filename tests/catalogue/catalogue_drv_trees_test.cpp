// catalogue_drv_trees_test.cpp - the paper table, the choice tree, the
// print-mode tree and the command pieces that the bundles gather from them.
#include "catalogue_support.h"
#include "engine/leaf_read.h"
#include "engine/tree_walk.h"

namespace hvl::test {
namespace {

using Set = std::vector<std::pair<uint32_t, int32_t>>;

// Builds a request that holds count settings, with only the listed (setting, value) pairs changed.
// A count at or below a setting's index leaves that setting out, so S({}, 28) has no setting 28
// and the paper items answer RESULT_BAD_SETTINGS for it.
Request S(const Set& set, uint32_t count = kFullRequestSettings) { return Request(count).Set(set); }

// ---- Paper table ----

struct SheetRow {
    // Value given to setting 28 when asking for this row.
    int32_t code;
    // Single number that item 0x500E must answer for the code.
    int32_t label;
    std::vector<int32_t> sheet;  // 0x1003; empty: none
};
// Code 256 is the only row with an empty sheet, so 0x1003 must give RESULT_NO_VALUE for it while
// 0x500E still answers 15744.
const SheetRow kSheets[] = {
    {11, 15712, {14800, 21000}}, {9, 15710, {21000, 29700}}, {13, 15717, {18200, 25700}},
    {1, 15701, {21590, 27940}},  {5, 15705, {21590, 35560}}, {260, 15730, {24130, 10477}},
    {261, 15731, {22000, 11000}}, {275, 15742, {11960, 21590}}, {8, 15708, {29700, 42000}},
    {66, 15707, {42000, 59400}}, {12, 15715, {25700, 36400}}, {257, 15714, {36400, 51500}},
    {3, 15719, {27940, 43180}},  {24, 15743, {43180, 55880}}, {262, 15732, {34290, 43180}},
    {272, 15739, {22860, 33782}}, {273, 15740, {22270, 35560}}, {274, 15741, {32900, 48300}},
    {256, 15744, {}},
};

// Both items are asked with setting 28 alone set, so these are the answers given while setting 52
// is 0.
TEST(CataloguePaperTable, EveryCodeHasItsLabelAndSheet) {
    for (const auto& row : kSheets) {
        // Label carried into each failure message so that a mismatch names the code.
        const std::string what = "code " + std::to_string(row.code);
        ExpectAnswer(0x500E, S({{28, row.code}}), Num({row.label}), what);
        ExpectAnswer(0x1003, S({{28, row.code}}),
                     row.sheet.empty() ? Res(RESULT_NO_VALUE) : Num(row.sheet), what);
    }
    // Code 10 sits between the listed codes 9 and 11 but has no row, so the lookup must match
    // codes exactly rather than by range.
    ExpectAnswer(0x500E, S({{28, 10}}), Res(RESULT_NO_VALUE), "code outside the table");
    // A negative value of setting 28 must also miss every row rather than fail the request.
    ExpectAnswer(0x1003, S({{28, -1}}), Res(RESULT_NO_VALUE), "negative code");
    // Only 28 settings, so setting 28 is absent. The answer is RESULT_BAD_SETTINGS, not
    // RESULT_NO_VALUE, which tells a short request apart from an unlisted code.
    ExpectAnswer(0x500E, S({}, 28), Res(RESULT_BAD_SETTINGS), "28 settings");
}

// Expected answers for one paper code under one value of setting 52.
struct FeedRow {
    int32_t code;
    // Value of setting 52. In this table, 5 gives a zero first margin and a 0x1033 length, and
    // every other value gives a nonzero first margin and no length.
    int32_t s52;
    std::vector<int32_t> area;     // 0x1001
    std::vector<int32_t> margins;  // 0x1002
    // 13-byte piece built by PaperCommand; its length field equals length whenever length is
    // nonzero.
    std::vector<uint8_t> command;  // the piece of bundle 0x1019
    int32_t length;                // 0x1033; 0: none
};
// Packs length and width as two-byte big-endian fields at offsets 5-6 and 9-10 among fixed bytes,
// then appends last. Only the low 16 bits survive the casts. Length 497 (0x01F1) with width 334
// (0x014E) gives 0x01, 0xF1 and 0x01, 0x4E.
std::vector<uint8_t> PaperCommand(int32_t length, int32_t width, uint8_t last) {
    return {0x1B, 0x28, 0x70, 0x08, 0x00, static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length & 0xFF), 0x00, 0x00, static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width & 0xFF), 0x00, last};
}
// Holds two rows for each of the first eight codes of kSheets, one with setting 52 at 5 and one
// without. With 5 the area keeps the sheet's height (21000 for code 11). Most other rows take 1000
// off it (20000) and use a top margin of 300.
const FeedRow kFeeds[] = {
    {11, 5, {14120, 21000}, {0, 340}, PaperCommand(497, 334, 0x00), 497},
    {11, 0, {14120, 20000}, {300, 340}, PaperCommand(473, 334, 0x00), 0},
    {9, 5, {20320, 29700}, {0, 340}, PaperCommand(702, 480, 0x00), 702},
    {9, 1, {20320, 28700}, {300, 340}, PaperCommand(678, 480, 0x00), 0},
    {13, 5, {17520, 25700}, {0, 340}, PaperCommand(608, 414, 0x00), 608},
    {13, 0, {17520, 24700}, {300, 340}, PaperCommand(584, 414, 0x00), 0},
    {1, 5, {20320, 27940}, {0, 340}, PaperCommand(660, 480, 0x00), 660},
    {1, 0, {20320, 26940}, {300, 640}, PaperCommand(637, 480, 0x07), 0},
    {5, 5, {20320, 35560}, {0, 340}, PaperCommand(840, 480, 0x00), 840},
    {5, 0, {20320, 34560}, {300, 640}, PaperCommand(817, 480, 0x07), 0},
    {260, 5, {20320, 10477}, {0, 340}, PaperCommand(248, 480, 0x00), 248},
    {260, 0, {20320, 9477}, {300, 640}, PaperCommand(224, 480, 0x07), 0},
    {261, 5, {20320, 11000}, {0, 340}, PaperCommand(260, 480, 0x00), 260},
    {261, 0, {20320, 10000}, {300, 640}, PaperCommand(237, 480, 0x07), 0},
    {275, 5, {11280, 21590}, {0, 340}, PaperCommand(510, 267, 0x00), 510},
    {275, 0, {10944, 16002}, {2794, 508}, PaperCommand(437, 259, 0x04), 0},
};

// The pieces of bundle 0x1019's members, walked as the bundle walks them.
Answer Piece(uint16_t bundleId, uint32_t member, const Request& request) {
    // Reads the built-in image directly so that one member of a bundle can be evaluated on its
    // own, without the rest of the bundle's pieces.
    const DatabaseImage& image = BuiltinImage();
    const BundleTable& bundles = image.bundles;
    // Scans the bundles in order and uses the first whose id matches and which has more than
    // member members; a bundle that is too short is skipped like a different id.
    for (uint32_t b = 0; b < bundles.bundleCount; ++b) {
        if (bundles.ids[b] != bundleId || member >= bundles.length[b]) {
            continue;
        }
        // start[b] is the bundle's offset into the flat members list, and the entry found there
        // indexes image.nodes. For example, member 2 of a bundle starting at 10 reads members[12].
        const NodeEntry node = image.nodes[bundles.members[bundles.start[b] + member]];
        LeafRef leaf{};
        Answer walked;
        // Walks the member's tree between node.head and node.tail with the request's settings,
        // leaving the leaf it reaches in leaf.
        walked.result = WalkNode(image, 0x5008, request.Record(), node.head, node.tail, &leaf);
        // A walk that stops with RESULT_NO_VALUE or RESULT_BAD_SETTINGS is returned as it is, with
        // no bytes, which is how the tests see a piece that is not offered.
        if (walked.result != RESULT_OK) {
            return walked;
        }
        // Only a successful walk reads the leaf, with the same record, and its output becomes the
        // piece.
        return AnswerOf(LeafCall(image, leaf, request.Record()));
    }
    // Reached only when no bundle matches. It records a non-fatal failure and returns a default
    // Answer so the calling loop carries on.
    ADD_FAILURE() << "bundle " << Hex(bundleId) << " has no member " << member;
    return Answer{};
}

// Checks the paper items and member 2 of bundle 0x1019 under the same settings, so the figures and
// the command bytes are tested together.
TEST(CataloguePaperTable, FeedFiguresAndCommandsByMargin) {
    for (const auto& row : kFeeds) {
        const Request req = S({{28, row.code}, {52, row.s52}});
        const std::string what = "code " + std::to_string(row.code) + " s52 " +
                                 std::to_string(row.s52);
        ExpectAnswer(0x1001, req, Num(row.area), what);
        ExpectAnswer(0x1002, req, Num(row.margins), what);
        // A zero length in the row stands for no 0x1033 value.
        ExpectAnswer(0x1033, req, row.length ? Num({row.length}) : Res(RESULT_NO_VALUE), what);
        // 0x1004 has no value for every table code; only the user-defined code 256 gets an answer.
        ExpectAnswer(0x1004, req, Res(RESULT_NO_VALUE), what);
        // Member 2 of bundle 0x1019 carries the paper piece.
        const Answer piece = Piece(0x1019, 2, req);
        // Ends the whole test on a failed walk, before the bytes are compared against an empty
        // piece.
        ASSERT_EQ(piece.result, RESULT_OK) << what;
        EXPECT_EQ(piece.bytes, row.command) << what;
    }
}

TEST(CataloguePaperTable, SizesWithoutFeedFiguresAndTheUserDefinedSize) {
    // These are the sheet codes with no row in kFeeds; setting 52 at 5 still gives them no feed
    // figures.
    for (const int32_t code : {8, 66, 12, 257, 3, 24, 262, 272, 273, 274}) {
        for (const uint16_t id : std::vector<uint16_t>{0x1001, 0x1002, 0x1033, 0x1004}) {
            ExpectAnswer(id, S({{28, code}, {52, 5}}), Res(RESULT_NO_VALUE),
                         "code " + std::to_string(code));
        }
        // Without setting 52 the paper piece is not offered for these codes either.
        EXPECT_EQ(Piece(0x1019, 2, S({{28, code}})).result, RESULT_NO_VALUE);
    }
    // Code 256 with settings 29 and 30 set and a count of 53, so setting 52 at 5 lies inside the
    // request.
    const Request user = S({{28, 256}, {29, 20000}, {30, 30000}, {52, 5}}, 53);
    // Only the sizes are pinned for the user-defined code, not the bytes.
    EXPECT_EQ(AnswerOf(Catalogue(0x1004, user)).bytes.size(), 16u);
    // 0x1004 still answers OK when settings 29, 30 and 52 are all 0.
    EXPECT_EQ(AnswerOf(Catalogue(0x1004, S({{28, 256}}, 53))).result, RESULT_OK);
    EXPECT_EQ(AnswerOf(Catalogue(0x1033, user)).bytes.size(), 4u);
    // With setting 52 at 0 and setting 29 not set, 0x1033 has no value, as for the rows of kFeeds
    // without 5.
    ExpectAnswer(0x1033, S({{28, 256}, {30, 30000}}, 53), Res(RESULT_NO_VALUE), "bordered");
    ExpectAnswer(0x1003, user, Res(RESULT_NO_VALUE), "user-defined sheet");
    // Sheet and area are not given for the user-defined code even with every setting it uses.
    ExpectAnswer(0x1001, user, Res(RESULT_NO_VALUE), "user-defined area");
    // For the user-defined code, the piece keeps the 13-byte length that PaperCommand produces.
    EXPECT_EQ(Piece(0x1019, 2, user).bytes.size(), 13u);
    // The feed switch needs setting 52.
    ExpectAnswer(0x1001, S({{28, 11}}, 52), Res(RESULT_BAD_SETTINGS), "52 settings");
}

// ---- Choice tree ----

struct ChoiceRow {
    // Values for settings 4, 9 and 5 in turn.
    int32_t family, variant, medium;
    // Qualities offered; the loop also sets setting 8 to the last one.
    std::vector<int32_t> qualities;  // 0x1016
    // Expected default pair from 0x5005; its second number is 1 in every row.
    std::vector<int32_t> pair;       // 0x5005
};
// Quality lists range from {1, 3, 5} for family 1 on media 1, 263 and 383 down to {1} on others.
const ChoiceRow kChoices[] = {
    {1, 0, 1, {1, 3, 5}, {3, 1}},       {1, 1, 263, {1, 3, 5}, {3, 1}},
    {1, 0, 383, {1, 3, 5}, {3, 1}},     {1, 0, 271, {1, 3}, {1, 1}},
    {1, 1, 258, {1}, {1, 1}},           {1, 0, 2, {1}, {1, 1}},
    {2, 2, 1, {1, 2, 3, 4, 5}, {4, 1}}, {2, 2, 383, {1, 2, 3, 4, 5}, {4, 1}},
    {2, 2, 271, {1, 2, 3, 4}, {1, 1}},  {2, 2, 279, {1, 2}, {1, 1}},
    {3, 0, 271, {1}, {1, 1}},           {3, 1, 279, {1}, {1, 1}},
};

// Works down the tree: families first, then media for a family and variant, then qualities for a
// medium, then the level under a quality.
TEST(CatalogueChoiceTree, ListsAndDefaultPairsLevelByLevel) {
    // Zero settings still get answers, so the family list and its default read no setting.
    ExpectAnswer(0x100C, S({}, 0), Num({1, 2, 3}), "families");
    ExpectAnswer(0x5003, S({}, 0), Num({1, 1}), "family default");
    const std::vector<int32_t> allMedia = {1, 271, 277, 261, 279, 259, 273, 258, 2, 263, 383};
    ExpectAnswer(0x100E, S({{4, 1}, {9, 1}}), Num(allMedia), "media of family 1");
    ExpectAnswer(0x100E, S({{4, 2}, {9, 2}}), Num(allMedia), "media of family 2");
    // Family 3 offers only three media, here with variant 0.
    ExpectAnswer(0x100E, S({{4, 3}, {9, 0}}), Num({271, 277, 279}), "media of family 3");
    ExpectAnswer(0x5004, S({{4, 2}, {9, 2}}), Num({1, 1}), "media default");
    // The first number of each media default is the first medium of its list: 1 for family 2 and
    // 271 for family 3.
    ExpectAnswer(0x5004, S({{4, 3}, {9, 1}}), Num({271, 1}), "media default of family 3");
    // Variant 0 is not offered for family 2, although variant 2 is, so the walk ends with no
    // value.
    ExpectAnswer(0x100E, S({{4, 2}, {9, 0}}), Res(RESULT_NO_VALUE), "variant not offered");
    // Family 4 is outside the list {1, 2, 3}.
    ExpectAnswer(0x100E, S({{4, 4}}), Res(RESULT_NO_VALUE), "family not offered");
    // Nine settings leave setting 9 out, and the walk reports RESULT_BAD_SETTINGS even though the
    // family is set.
    ExpectAnswer(0x100E, S({{4, 1}}, 9), Res(RESULT_BAD_SETTINGS), "9 settings");
    // Medium 259 with the variant left at 0 reaches the level below the media lists.
    ExpectAnswer(0x104D, S({{4, 1}, {5, 259}}), Num({0}), "level 2");
    ExpectAnswer(0x5010, S({{4, 1}, {5, 259}}), Num({0, 1}), "level 2");
    // Medium 1 is not in family 3's list {271, 277, 279}.
    ExpectAnswer(0x104D, S({{4, 3}, {5, 1}}), Res(RESULT_NO_VALUE), "medium not offered");
    for (const auto& row : kChoices) {
        const Set set = {{4, row.family}, {9, row.variant}, {5, row.medium}};
        const std::string what = "family " + std::to_string(row.family) + " medium " +
                                 std::to_string(row.medium);
        ExpectAnswer(0x1016, S(set), Num(row.qualities), what);
        ExpectAnswer(0x5005, S(set), Num(row.pair), what);
        // Adds setting 8 at the row's last quality so that the walk reaches the level under
        // quality; for example, 3 for family 1 on medium 271.
        Set last = set;
        last.push_back({8, row.qualities.back()});
        // In these rows 0x1014 depends only on the family: family 3 gets {3, 1} and the others get
        // {3, 2, 1}.
        ExpectAnswer(0x1014, S(last), Num(row.family == 3 ? std::vector<int32_t>{3, 1}
                                                          : std::vector<int32_t>{3, 2, 1}),
                     what);
        // 0x500D is {3, 1} for every row.
        ExpectAnswer(0x500D, S(last), Num({3, 1}), what);
    }
    // Setting 81 at 1 removes the quality list that family 1 on medium 1 has otherwise.
    ExpectAnswer(0x1016, S({{4, 1}, {5, 1}, {81, 1}}), Res(RESULT_NO_VALUE), "s81 1");
    // Quality 2 is not in the {1, 3, 5} offered for family 1 on medium 1.
    ExpectAnswer(0x1014, S({{4, 1}, {5, 1}, {8, 2}}), Res(RESULT_NO_VALUE), "quality 2");
    // Eight settings leave setting 8 out, which the quality level needs.
    ExpectAnswer(0x1014, S({{4, 1}, {5, 1}}, 8), Res(RESULT_BAD_SETTINGS), "8 settings");
}

// ---- Print-mode tree ----

struct ModeRow {
    // Values for settings 4, 9, 5 and 8 in turn.
    int32_t family, variant, medium, quality;
    // Expected single numbers of items 0x5006 and 0x5007.
    int32_t value5006, value5007;
    std::vector<int32_t> nozzles;  // 0x1015
    std::vector<int32_t> resolution;  // 0x1008
    std::vector<uint8_t> command;  // the 25-byte piece
};
// Lays out three runs of 8, 9 and 8 bytes, with dots and mode at offsets 5 and 6, resolution
// big-endian at 15-16, and t1 to t3 at 22-24. Resolution 720 (0x02D0) gives 0x02, 0xD0.
std::vector<uint8_t> ModeCommand(uint8_t dots, uint8_t mode, int32_t resolution, uint8_t t1,
                                 uint8_t t2, uint8_t t3) {
    return {0x1B, 0x28, 0x63, 0x03, 0x00, dots, mode, 0x00,
            0x1B, 0x28, 0x64, 0x04, 0x00, 0x01, 0x68, static_cast<uint8_t>(resolution >> 8),
            static_cast<uint8_t>(resolution & 0xFF),
            0x1B, 0x28, 0x74, 0x03, 0x00, t1, t2, t3};
}
// Has one row per tested mode. Quality 5 rows expect 0x1008 at {180, 180} while their command
// still holds 360. Both family 3 rows have the t values 2, 0x80, 2 and nozzles {0, 1, 0, 0}.
const ModeRow kModes[] = {
    {1, 0, 1, 1, 1, -4, {1, 1, 0, 0}, {360, 360}, ModeCommand(0x10, 0x01, 360, 1, 0, 1)},
    {1, 1, 259, 1, 1, -4, {1, 1, 0, 0}, {360, 360}, ModeCommand(0x11, 0x41, 360, 1, 0, 1)},
    {1, 0, 271, 3, 2, -3, {3, 3, 0, 0}, {360, 360}, ModeCommand(0x10, 0x70, 360, 1, 0, 1)},
    {1, 1, 383, 5, 3, -2, {5, 5, 0, 0}, {180, 180}, ModeCommand(0x11, 0x10, 360, 1, 0, 1)},
    {2, 2, 263, 1, 0, -4, {1, 1, 0, 0}, {360, 360}, ModeCommand(0x11, 0x01, 720, 1, 0, 1)},
    {2, 2, 1, 2, 1, -4, {2, 2, 0, 0}, {360, 360}, ModeCommand(0x11, 0x01, 360, 1, 0, 1)},
    {2, 2, 383, 3, 0, -4, {3, 3, 0, 0}, {360, 360}, ModeCommand(0x11, 0x10, 720, 1, 0, 1)},
    {2, 2, 1, 4, 2, -3, {4, 4, 0, 0}, {360, 360}, ModeCommand(0x11, 0x00, 360, 1, 0, 1)},
    {2, 2, 263, 5, 3, -2, {5, 5, 0, 0}, {180, 180}, ModeCommand(0x11, 0x00, 360, 1, 0, 1)},
    {2, 2, 258, 1, 1, -4, {1, 1, 0, 0}, {360, 360}, ModeCommand(0x11, 0x31, 720, 1, 0, 1)},
    {2, 2, 2, 2, 2, -3, {2, 2, 0, 0}, {360, 360}, ModeCommand(0x11, 0x21, 360, 1, 0, 1)},
    {2, 2, 271, 3, 0, -3, {3, 3, 0, 0}, {360, 360}, ModeCommand(0x11, 0x70, 720, 1, 0, 1)},
    {2, 2, 271, 4, 0, -3, {4, 4, 0, 0}, {360, 360}, ModeCommand(0x11, 0x70, 360, 1, 0, 1)},
    {3, 1, 277, 1, 1, -4, {0, 1, 0, 0}, {360, 360}, ModeCommand(0x10, 0x51, 360, 2, 0x80, 2)},
    {3, 0, 279, 1, 1, -4, {0, 1, 0, 0}, {360, 360}, ModeCommand(0x10, 0x51, 360, 2, 0x80, 2)},
};

TEST(CataloguePrintModeTree, FiguresAndCommandOfEachMode) {
    for (const auto& row : kModes) {
        // Setting 6 is 1 in every row; the next test shows which other values of it are offered.
        const Set set = {{4, row.family}, {9, row.variant}, {5, row.medium}, {8, row.quality},
                         {6, 1}};
        const std::string what = "mode " + std::to_string(row.family) + "/" +
                                 std::to_string(row.variant) + "/" + std::to_string(row.medium) +
                                 "/" + std::to_string(row.quality);
        ExpectAnswer(0x5006, S(set), Num({row.value5006}), what);
        ExpectAnswer(0x5007, S(set), Num({row.value5007}), what);
        ExpectAnswer(0x1015, S(set), Num(row.nozzles), what);
        // 0x1038 is {33, 161} for every mode.
        ExpectAnswer(0x1038, S(set), Num({33, 161}), what);
        ExpectAnswer(0x1008, S(set), Num(row.resolution), what);
        // Member 1 of bundle 0x1019 is the mode piece.
        const Answer piece = Piece(0x1019, 1, S(set));
        // Ends the test on a failed walk before the bytes are compared.
        ASSERT_EQ(piece.result, RESULT_OK) << what;
        EXPECT_EQ(piece.bytes, row.command) << what;
    }
}

TEST(CataloguePrintModeTree, DirectionAndQualityMustBeOffered) {
    // Family 1, variant 0, medium 1 and quality 5, with setting 6 added by each case.
    const Set draft = {{4, 1}, {9, 0}, {5, 1}, {8, 5}};
    Set two = draft;
    two.push_back({6, 2});
    // Setting 6 at 2 is offered and gives the same 180 as quality 5 does in kModes.
    ExpectAnswer(0x1008, S(two), Num({180, 180}), "direction 2");
    Set four = draft;
    four.push_back({6, 4});
    // Setting 6 at 4 is not offered, so both 0x1008 and the mode piece have no value.
    ExpectAnswer(0x1008, S(four), Res(RESULT_NO_VALUE), "direction 4");
    EXPECT_EQ(Piece(0x1019, 1, S(four)).result, RESULT_NO_VALUE);
    // 0x5006 still answers 3 with setting 6 at 4, matching quality 5 in kModes, so it is settled
    // at a level above setting 6.
    ExpectAnswer(0x5006, S(four), Num({3}), "found before the direction switch");
    // Quality 2 is not offered for family 1 on medium 1.
    ExpectAnswer(0x1008, S({{4, 1}, {5, 1}, {8, 2}, {6, 1}}), Res(RESULT_NO_VALUE), "quality 2");
    // Family 3 rejects setting 6 at 2 but accepts 3.
    ExpectAnswer(0x1008, S({{4, 3}, {5, 271}, {8, 1}, {6, 2}}), Res(RESULT_NO_VALUE),
                 "family 3 direction 2");
    ExpectAnswer(0x1008, S({{4, 3}, {5, 271}, {8, 1}, {6, 3}}), Num({360, 360}),
                 "family 3 direction 3");
    // 81 settings leave setting 81 out, and 0x1015 needs it even with all the mode settings
    // present.
    ExpectAnswer(0x1015, S({{4, 1}, {5, 1}, {8, 1}}, 81), Res(RESULT_BAD_SETTINGS), "81 settings");
}

// ---- The other pieces of the bundles ----

TEST(CatalogueBundlePieces, FixedAndChosenPieces) {
    // Expected bytes for the failing cases; the loop compares bytes only on RESULT_OK.
    const std::vector<uint8_t> none;
    struct PieceCase {
        uint16_t bundle;
        uint32_t member;
        Request req;
        int32_t result;
        std::vector<uint8_t> bytes;
    };
    // Member 0 of each bundle needs no settings. In bundle 0x1019, member 3 depends on setting 7,
    // and member 4 depends on setting 5 unless setting 52 is 5. Media 258 and 273 share the byte
    // 0x30, and medium 3 is not offered.
    const PieceCase cases[] = {
        {0x1019, 0, S({}, 0), RESULT_OK, {0x1B, 0x28, 0x61, 0x01, 0x00, 0x01, 0x1B, 0x28, 0x62, 0x01, 0x00, 0x01}},
        {0x1019, 3, S({{7, 7}}), RESULT_OK, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14}},
        {0x1019, 3, S({{7, 4}}), RESULT_OK, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x11}},
        {0x1019, 3, S({{7, 1}}), RESULT_NO_VALUE, none},
        {0x1019, 3, S({}, 7), RESULT_BAD_SETTINGS, none},
        {0x1019, 4, S({{52, 5}, {5, 1}}), RESULT_OK, {0xD0}},
        {0x1019, 4, S({{5, 1}}), RESULT_OK, {0x00}},
        {0x1019, 4, S({{5, 2}}), RESULT_OK, {0x20}},
        {0x1019, 4, S({{5, 258}}), RESULT_OK, {0x30}},
        {0x1019, 4, S({{5, 259}}), RESULT_OK, {0x50}},
        {0x1019, 4, S({{5, 261}}), RESULT_OK, {0x70}},
        {0x1019, 4, S({{5, 263}}), RESULT_OK, {0x80}},
        {0x1019, 4, S({{5, 271}}), RESULT_OK, {0xB0}},
        {0x1019, 4, S({{5, 273}}), RESULT_OK, {0x30}},
        {0x1019, 4, S({{5, 277}}), RESULT_OK, {0x60}},
        {0x1019, 4, S({{5, 279}}), RESULT_OK, {0xC0}},
        {0x1019, 4, S({{5, 383}}), RESULT_OK, {0x90}},
        {0x1019, 4, S({{5, 3}}), RESULT_NO_VALUE, none},
        {0x1018, 0, S({}, 0), RESULT_OK, {0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x0F}},
        {0x1018, 1, S({{79, 0x7FFFFF}}), RESULT_NO_VALUE, none},
        {0x1018, 1, S({}, 79), RESULT_BAD_SETTINGS, none},
        {0x101D, 0, S({}, 0), RESULT_OK, {0x1B, 0x28, 0x65, 0x02, 0x00, 0x00, 0x01, 0x0C}},
        {0x101C, 0, S({}, 0), RESULT_OK, {0x1B, 0x28, 0x61, 0x01, 0x00, 0x00, 0x1B, 0x28, 0x62, 0x01, 0x00, 0x00}},
        {0x101B, 0, S({}, 0), RESULT_OK, {0x1B, 0x40}},
    };
    for (const auto& c : cases) {
        // Labels every assertion in this iteration with the bundle and the member.
        SCOPED_TRACE("bundle " + Hex(c.bundle) + " member " + std::to_string(c.member));
        const Answer piece = Piece(c.bundle, c.member, c.req);
        // Ends the test at the first wrong result, so the bytes are never compared for a case
        // whose result already differs.
        ASSERT_EQ(piece.result, c.result);
        // Bytes are checked only for successful pieces.
        if (c.result == RESULT_OK) {
            EXPECT_EQ(piece.bytes, c.bytes);
        }
    }
    // 0x800000 is one above 0x7FFFFF, which gave no value. It yields a 12-byte piece whose content
    // is not pinned.
    const Answer flags = Piece(0x1018, 1, S({{79, 0x800000}}));
    ASSERT_EQ(flags.result, RESULT_OK);
    EXPECT_EQ(flags.bytes.size(), 12u);
}

}  // namespace
}  // namespace hvl::test
