// Bundles: fragments found under each member, joined in member order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/commands/command_blocks.h"
#include "drv/drv_bundle.h"
#include "drv/drv_dispatch.h"
#include "allocation_failures.h"
#include "answering.h"
#include "fixture_tree.h"
#include "image/image_graph.h"

namespace hvl::test {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kReset = {0x1B, 0x40};
const Bytes kMode = {0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x0F};
const Bytes kHead = {0x1B, 0x28, 0x61, 0x01, 0x00, 0x01};

// Bundles like the model's: 0x101B one fixed piece; 0x1018 a fixed piece and
// a flag command when bit 23 of s79 is set; 0x1019 a fixed piece, a piece by
// s7 that a one-byte piece by s52 and s5 completes, and a member whose first
// fragment lies behind a leaf of another item.
struct BundleModel {
    // The model is built once per test and read through View() only after every node and bundle
    // has been added, since the later tests add bundles to it before taking their view.
    FixtureTree f;
    BundleModel() {
        f.Bundle(0x101B, {f.Bytes(kFragmentItem, kReset)});
        // The masked switch tests bit 23 of setting 79 (0x800000). The computed piece behind it
        // reads setting 80, which is why a request of exactly 80 settings fails only when that bit
        // is set.
        f.Bundle(0x1018, {f.Bytes(kFragmentItem, kMode),
                          f.MaskSwitch(79, 0x800000, f.Computed(kFragmentItem, 6))});
        const uint32_t byS7 = f.Switch(7, {{7, f.Bytes(kFragmentItem, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14})},
                                           {4, f.Bytes(kFragmentItem, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x11})}});
        const uint32_t byS5 = f.Switch(5, {{1, f.Bytes(kFragmentItem, {0x00})},
                                           {2, f.Bytes(kFragmentItem, {0x20})}});
        // For s52 = 5 the member gives 0xD0. Any other s52 falls to the switch on s5: 1 gives
        // 0x00, 2 gives 0x20, and any other value gives no byte at all.
        const uint32_t lastByte = f.Switch(52, {{5, f.Bytes(kFragmentItem, {0xD0})}}, byS5);
        // Only the first kFragmentItem leaf under this member is taken, so every case expects 0xEE
        // and never 0xEF; the 0x1003 leaf ahead of it is passed over.
        const uint32_t behindOther =
            f.Seq({f.Int8(0x1003, {1}), f.Bytes(kFragmentItem, {0xEE}), f.Bytes(kFragmentItem, {0xEF})});
        f.Bundle(0x1019, {f.Bytes(kFragmentItem, kHead), byS7, lastByte, behindOther});
    }
};

// Rows are ids, member counts and start positions into a three-entry member array. Row 1 asks for
// 3 members from position 1 but only two remain, so it holds 2 of length 3. Row 2 starts at 9,
// past the array, and holds none.
TEST(Bundles, MembersAreTheFirstRowsRunCutWhereTheMemberArrayEnds) {
    const uint16_t ids[] = {0x1019, 0x101A, 0x1019, 0x101B};
    const uint16_t length[] = {2, 3, 1, 2};
    // Row 3 starts at the largest 32-bit value, so start plus length would wrap past zero; the
    // cases expect it to hold nothing rather than a wrapped slice.
    const uint32_t start[] = {0, 1, 9, 0xFFFFFFFFu};
    const uint32_t members[] = {10, 11, 12};
    const BundleTable table{ids, length, start, 4, members, 3};
    EXPECT_EQ(FindBundle(table, 0x1019), 0u) << "the first row of an id answers";
    // An id without a row answers the row count, here 4, as its not-found mark.
    EXPECT_EQ(FindBundle(table, 0x101C), 4u);
    EXPECT_EQ(FindBundle(BundleTable{}, 0x1019), 0u) << "no table: no bundle";
    const struct {
        uint32_t row;
        uint32_t firstRoot;  // 0: none held
        uint32_t length;
        uint32_t held;
    } cases[] = {{0, 10, 2, 2}, {1, 11, 3, 2}, {2, 0, 1, 0}, {3, 0, 2, 0}};
    for (const auto& c : cases) {
        const BundleMembers m = MembersOf(table, c.row);
        EXPECT_EQ(m.length, c.length) << c.row;
        EXPECT_EQ(m.held, c.held) << c.row;
        if (c.held != 0) {
            EXPECT_EQ(m.roots[0], c.firstRoot) << c.row;
        }
    }
}

TEST(Bundles, JoinFragmentsInMemberOrder) {
    struct Case {
        const char* what;
        uint16_t id;
        std::vector<std::pair<uint32_t, int32_t>> settings;
        Bytes expected;
    };
    // These are the bytes the computed piece 6 is expected to write when setting 80 is 2,
    // following the fixed kMode piece.
    const Bytes flags = {0x1B, 0x28, 0x24, 0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01};
    const Case cases[] = {
        {"one fixed piece", 0x101B, {}, kReset},
        {"bit 23 clear: fixed piece only", 0x1018, {{79, 0x7FFFFF}}, kMode},
        {"bit 23 set: fixed piece and flag command", 0x1018, {{79, 0x800000}, {80, 2}},
         Concat({kMode, flags})},
        {"s7 = 7, s52 = 5", 0x1019, {{7, 7}, {52, 5}},
         Concat({kHead, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14}, {0xD0}, {0xEE}})},
        {"s7 = 4, s5 = 2", 0x1019, {{7, 4}, {5, 2}},
         Concat({kHead, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x11}, {0x20}, {0xEE}})},
        {"s7 other: its member gives nothing, the byte still follows", 0x1019, {{7, 1}, {5, 1}},
         Concat({kHead, {0x00}, {0xEE}})},
        {"s5 without a byte", 0x1019, {{7, 7}, {5, 9}},
         Concat({kHead, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14}, {0xEE}})},
    };
    BundleModel m;
    const DatabaseImage image = m.f.View();
    for (const Case& c : cases) {
        const Request s = Request().Set(c.settings);
        const RequestRecord* r = s.Record();
        const auto size = static_cast<uint32_t>(c.expected.size());
        // A null buffer with size 0 is the size query: it must report MORE_DATA and the exact
        // joined total.
        const Answer query = Ask(DrvCall(image, c.id, r), 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA) << c.what;
        EXPECT_EQ(query.size, size) << c.what;
        // Three spare bytes let the next check confirm that the byte right after the answer still
        // holds kFill, so the join writes nothing past its total.
        const Answer a = Ask(DrvCall(image, c.id, r), size + 3);
        EXPECT_EQ(a.result, RESULT_OK) << c.what;
        EXPECT_EQ(a.size, size) << c.what << ": the bytes written";
        EXPECT_EQ(a.Head(size), c.expected) << c.what;
        EXPECT_EQ(a.bytes[size], kFill) << c.what;
    }
}

TEST(Bundles, SizeProtocol) {
    BundleModel m;
    const DatabaseImage image = m.f.View();
    const Request s = Request().Set(7, 7).Set(52, 5);
    const RequestRecord* r = s.Record();
    const Answer none = Ask(DrvCall(image, 0x1019, r), 4096, true);
    EXPECT_EQ(none.result, RESULT_MORE_DATA);
    // Worked total for s7 = 7, s52 = 5: kHead 6 + s7 piece 6 + 0xD0 1 + 0xEE 1 = 14. A null buffer
    // reports it even when 4096 bytes are offered.
    EXPECT_EQ(none.size, 14u);
    const Answer shortBy1 = Ask(DrvCall(image, 0x1019, r), 13);
    EXPECT_EQ(shortBy1.result, RESULT_MORE_DATA);
    EXPECT_EQ(shortBy1.size, 14u);
    // A buffer one byte short gets the needed size but no partial write.
    EXPECT_EQ(shortBy1.bytes, Bytes(13, kFill));
    const Answer exact = Ask(DrvCall(image, 0x101B, r), 2);
    EXPECT_EQ(exact.result, RESULT_OK);
    EXPECT_EQ(exact.size, 2u);
    EXPECT_EQ(exact.bytes, kReset);
}

TEST(Bundles, FailuresLeaveBufferAndSizeAlone) {
    struct Case {
        const char* what;
        uint16_t id;
        uint32_t settingCount;
        int32_t s79;
        int32_t expected;
    };
    const Case cases[] = {
        {"member walk lacks setting 79", 0x1018, 79, 0, RESULT_BAD_SETTINGS},
        {"computed piece lacks setting 80", 0x1018, 80, 0x800000, RESULT_BAD_SETTINGS},
        {"bit clear with 80 settings is fine", 0x1018, 80, 0, RESULT_OK},
        {"no bundle for the id", 0x101A, kFullRequestSettings, 0, RESULT_NO_VALUE},
        {"member node out of range", 0x101C, kFullRequestSettings, 0, RESULT_ERROR},
        {"member position out of range", 0x101D, kFullRequestSettings, 0, RESULT_ERROR},
    };
    BundleModel m;
    // The second member names a node five past the end of the node array.
    m.f.Bundle(0x101C, {m.f.Bytes(kFragmentItem, kReset), static_cast<uint32_t>(m.f.image.nodes.size() + 5)});
    m.f.Bundle(0x101D, {m.f.Bytes(kFragmentItem, kReset)});
    // bundleLength.back() is the row of 0x101D, the last bundle added; a length of 2 makes it run
    // one member past the member array, which the call answers with RESULT_ERROR.
    m.f.image.bundleLength.back() = 2;  // one member beyond the member array
    const DatabaseImage image = m.f.View();
    for (const Case& c : cases) {
        Request s(c.settingCount);
        // Index 79 exists only when the request holds at least 80 settings; with exactly 79 the
        // member walk lacks it.
        if (c.settingCount > 79) s.Set(79, c.s79);
        const RequestRecord* r = s.Record();
        for (bool nullBuffer : {true, false}) {
            const Answer a = Ask(DrvCall(image, c.id, r), 64, nullBuffer);
            // A case that succeeds with a buffer still answers MORE_DATA to the null-buffer size
            // query.
            const int32_t expected =
                c.expected == RESULT_OK && nullBuffer ? RESULT_MORE_DATA : c.expected;
            EXPECT_EQ(a.result, expected) << c.what;
            // Every failure, with or without a buffer, leaves the size word at kUntouched and all
            // 64 bytes at kFill.
            if (c.expected != RESULT_OK) {
                EXPECT_EQ(a.size, kUntouched) << c.what;
                EXPECT_EQ(a.bytes, Bytes(64, kFill)) << c.what;
            }
        }
    }
    // An image without bundles answers no value for every bundle id.
    FixtureTree empty;
    // The tree holds a fragment leaf but no bundle at all, so the lookup meets an empty bundle
    // table.
    empty.Bytes(kFragmentItem, kReset);
    const DatabaseImage none = empty.View();
    EXPECT_EQ(Ask(DrvCall(none, 0x101B, Request().Record()), 8).result, RESULT_NO_VALUE);
}

// A computed piece of a sub-kind the library does not know sizes as no
// bytes and then answers no value: the bundle answers as the piece does,
// with the size word left alone.
TEST(Bundles, APieceThatFailsAfterItWasSizedFailsTheBundle) {
    FixtureTree f;
    f.Bundle(0x101B, {f.Bytes(kFragmentItem, kReset), f.Computed(kFragmentItem, 9)});
    const DatabaseImage image = f.View();
    const Answer query = Ask(DrvCall(image, 0x101B, Request().Record()), 0, true);
    EXPECT_EQ(query.result, RESULT_MORE_DATA);
    // 2 is kReset alone: the computed piece of kind 9 adds nothing to the size.
    EXPECT_EQ(query.size, 2u);
    const Answer a = Ask(DrvCall(image, 0x101B, Request().Record()), 2);
    EXPECT_EQ(a.result, RESULT_NO_VALUE);
    EXPECT_EQ(a.size, kUntouched);
}

TEST(Bundles, EmptyBundleAnswersZeroBytes) {
    FixtureTree f;
    f.Bundle(0x101C, {f.Bytes(kFragmentItem, kReset)});
    f.Bundle(0x101B, {});
    const DatabaseImage image = f.View();
    const Answer query = Ask(DrvCall(image, 0x101B, Request().Record()), 0, true);
    EXPECT_EQ(query.result, RESULT_MORE_DATA);
    EXPECT_EQ(query.size, 0u);
    const Answer a = Ask(DrvCall(image, 0x101B, Request().Record()), 4);
    EXPECT_EQ(a.result, RESULT_OK);
    // An empty join is a success that writes a size of 0, unlike a failure, which leaves the size
    // word untouched.
    EXPECT_EQ(a.size, 0u);
}

TEST(Bundles, TotalPast32BitsIsAnError) {
    // One fragment of 65535 int32 numbers delivers 262140 bytes; a bundle
    // naming it 16384 times still has a 32-bit total, one more time does not.
    // Sizes are added before anything is read, so the pool can stay empty.
    constexpr uint32_t kPieceSize = 0xFFFF * 4;
    constexpr uint32_t kMostPieces = 16384;
    // 262140 × 16384 = 4294901760, which fits in 32 bits; adding one more piece gives 4295163900,
    // which is past UINT32_MAX (4294967295).
    static_assert(uint64_t{kPieceSize} * kMostPieces <= UINT32_MAX, "");
    static_assert(uint64_t{kPieceSize} * (kMostPieces + 1) > UINT32_MAX, "");
    FixtureTree f;
    const uint32_t piece = f.Leaf(KIND_LEAF_INT32, 0, 0xFFFF, kFragmentItem);
    f.Bundle(0x101B, std::vector<uint32_t>(kMostPieces, piece));
    f.Bundle(0x101C, std::vector<uint32_t>(kMostPieces + 1, piece));
    const DatabaseImage image = f.View();
    const Request s;
    const RequestRecord* r = s.Record();

    const Answer most = Ask(DrvCall(image, 0x101B, r), 0, true);
    EXPECT_EQ(most.result, RESULT_MORE_DATA);
    EXPECT_EQ(most.size, kPieceSize * kMostPieces);
    for (bool nullBuffer : {true, false}) {
        const Answer past = Ask(DrvCall(image, 0x101C, r), 64, nullBuffer);
        // The overflow is an error even for the null-buffer size query, not MORE_DATA.
        EXPECT_EQ(past.result, RESULT_ERROR);
        EXPECT_EQ(past.size, kUntouched) << "no wrapped total is reported";
        EXPECT_EQ(past.bytes, Bytes(64, kFill));
    }
}

TEST(Bundles, AllocationFailuresHoldNothing) {
    // A silent-mode piece brings the allocation of its value name into the
    // call: failing it gives the OFF block, failing the bundle's own block
    // fails the call.
    BundleModel m;
    const uint32_t name = m.f.Text(kValueNameItem, "VrxUI_SilentModeTime");
    // The value-name item is a switch on setting 0 that yields the name only for the value 154.
    m.f.Item(kValueNameItem, m.f.Switch(0, {{154, name}}));
    m.f.Bundle(0x101C, {m.f.Bytes(kFragmentItem, kReset), m.f.Computed(kFragmentItem, 7)});
    const DatabaseImage image = m.f.View();
    const Request s = Request().Set(79, 0x800000).Set(7, 7);
    const RequestRecord* r = s.Record();
    // 0x1018 and 0x1019 allocate once, for the bundle's own block. 0x101C adds the value-name
    // allocation, and failing that one alone may still end in RESULT_OK with the OFF block.
    for (uint16_t id : {uint16_t{0x1018}, uint16_t{0x1019}, uint16_t{0x101C}}) {
        const uint64_t made = ExpectEachAllocationFailureClean(
            [&] { return Ask(DrvCall(image, id, r), 128).result; },
            [&](int32_t result) { return result == RESULT_ERROR || (id == 0x101C && result == RESULT_OK); });
        EXPECT_EQ(made, id == 0x101C ? 2u : 1u);
    }
    const Answer silent = Ask(DrvCall(image, 0x101C, r), 128);
    // 58 bytes are kReset's 2 followed by the 56 of SilentOffCommand.
    EXPECT_EQ(silent.size, 58u);
    EXPECT_EQ(silent.Head(58), Concat({kReset, Bytes(SilentOffCommand.begin(), SilentOffCommand.end())}));
}

}  // namespace
}  // namespace hvl::test
