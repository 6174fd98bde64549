// Leaf reading: the size protocol and the delivered form of every leaf kind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "answering.h"
#include "engine/leaf_read.h"
#include "engine/printer_data.h"
#include "image/image_graph.h"
#include "fixture_image.h"

namespace hvl::test {
namespace {

// Small pools that the leaf cases slice: 6 bytes, 3 int16 values and 2 int32 values.
struct LeafImage {
    FixtureImage fixture;
    LeafImage() {
        fixture.bytePool = {0xFF, 0x01, 'A', 'b', 0x00, 0x7F};
        fixture.int16Pool = {0x8000, 0x7FFF, 0x0001};
        fixture.int32Pool = {-2, 65536};
    }
};

struct LeafCase {
    const char* name;
    NodeEntry leaf;
    std::vector<uint8_t> expected;
};

std::vector<LeafCase> LeafCases() {
    // Each node's second argument is the element offset into its pool and the third is the element
    // count. For example, "int8" reads 0xFF and 0x01, which widen to four little-endian bytes each
    // (-1 gives FF FF FF FF). "text" reads 'A', 'b' and the pool's own 0x00, giving six bytes with
    // nothing appended.
    return {
        {"bytes", Node(KIND_LEAF_BYTES, 0, 3, 1), {0xFF, 0x01, 'A'}},
        {"int8 sign-extends", Node(KIND_LEAF_INT8, 0, 2, 1), {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0}},
        {"uint8 zero-extends", Node(KIND_LEAF_UINT8, 0, 1, 1), {0xFF, 0, 0, 0}},
        {"int16 sign-extends", Node(KIND_LEAF_INT16, 0, 2, 1), {0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}},
        {"uint16 zero-extends", Node(KIND_LEAF_UINT16, 0, 1, 1), {0x00, 0x80, 0, 0}},
        {"int32", Node(KIND_LEAF_INT32, 0, 2, 1), {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0}},
        {"text widens to UTF-16", Node(KIND_LEAF_TEXT, 2, 3, 1), {'A', 0, 'b', 0, 0, 0}},
        {"slice ending at the pool's end", Node(KIND_LEAF_UINT8, 5, 1, 1), {0x7F, 0, 0, 0}},
        {"last int16 element", Node(KIND_LEAF_INT16, 2, 1, 1), {1, 0, 0, 0}},
    };
}

TEST(ReadLeaf, DeliversEveryKindUnderTheSizeProtocol) {
    LeafImage image;
    const DatabaseImage view = image.fixture.View();
    for (const LeafCase& c : LeafCases()) {
        SCOPED_TRACE(c.name);
        // The call reads the leaf from its head and tail words, with no request record.
        const Call read = LeafCall(view, {c.leaf.head, c.leaf.tail}, nullptr);
        const auto size = static_cast<uint32_t>(c.expected.size());

        // Size query: null buffer, even with a large enough size.
        const Answer query = Ask(read, 32, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA);
        EXPECT_EQ(query.size, size);

        // One byte short: size reported, buffer untouched.
        const Answer shortBy1 = Ask(read, size - 1);
        EXPECT_EQ(shortBy1.result, RESULT_MORE_DATA);
        EXPECT_EQ(shortBy1.size, size);
        // The short buffer still holds only kFill, so nothing is written when the value does not
        // fit.
        EXPECT_EQ(shortBy1.bytes, std::vector<uint8_t>(size - 1, kFill));

        // Larger buffer: value at the start, the rest untouched.
        const Answer larger = Ask(read, 32);
        ASSERT_EQ(larger.result, RESULT_OK);
        EXPECT_EQ(larger.size, size);
        EXPECT_EQ(larger.Head(size), c.expected);
        // The byte just past the value is still kFill, so exactly `size` bytes are written.
        EXPECT_EQ(larger.bytes[size], kFill);

        // Exact buffer.
        const Answer exact = Ask(read, size);
        EXPECT_EQ(exact.result, RESULT_OK);
        EXPECT_EQ(exact.bytes, c.expected);
    }
}

TEST(ReadLeaf, TextOfEveryLengthWidensEachByte) {
    // Lengths around and across groups of four bytes; bytes above 0x7F too.
    FixtureImage f;
    // The bytes run 0x41, 0x50, … 0x9E, so from b = 5 (0x8C) on they lie above 0x7F. Each must
    // widen with a zero high byte, not a sign-extended 0xFF.
    for (uint8_t b = 0; b < 12; ++b) f.bytePool.push_back(static_cast<uint8_t>(0x41 + b * 15));
    const DatabaseImage view = f.View();
    for (uint16_t count = 0; count <= 11; ++count) {
        for (uint32_t offset : {0u, 1u}) {
            if (offset + count > f.bytePool.size()) continue;
            const NodeEntry node = Node(KIND_LEAF_TEXT, offset, count, 1);
            // The buffer is one byte larger than the value, so a write past the text would show in
            // the last byte.
            const Answer a = Ask(LeafCall(view, {node.head, node.tail}, nullptr), 2u * count + 1);
            ASSERT_EQ(a.result, RESULT_OK);
            EXPECT_EQ(a.size, 2u * count);
            std::vector<uint8_t> expected;
            for (uint32_t i = 0; i < count; ++i) {
                expected.push_back(f.bytePool[offset + i]);
                expected.push_back(0);
            }
            expected.push_back(kFill);  // the byte behind the value is untouched
            EXPECT_EQ(a.bytes, expected) << "count " << count << " offset " << offset;
        }
    }
}

TEST(ReadLeaf, CountZeroAnswersEmpty) {
    LeafImage image;
    // Every stored kind: an empty value copies nothing, whatever its pool.
    for (uint8_t kind = KIND_LEAF_BYTES; kind <= KIND_LEAF_TEXT; ++kind) {
        SCOPED_TRACE(NodeKindName(kind));
        const NodeEntry node = Node(kind, 0, 0, 1);
        const Call read = LeafCall(image.fixture.View(), {node.head, node.tail}, nullptr);
        // A size query for an empty value still answers RESULT_MORE_DATA, with size 0. A caller
        // following the protocol then makes a second call that copies nothing.
        const Answer query = Ask(read, 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA);
        EXPECT_EQ(query.size, 0u);
        const Answer a = Ask(read, 1);
        EXPECT_EQ(a.result, RESULT_OK);
        EXPECT_EQ(a.size, 0u);
        EXPECT_EQ(a.bytes[0], kFill);
    }
}

// Bounds are checked only when copying: the size query succeeds for every slice below. The 1 << 18
// (262144) byte buffer exceeds any reported size, even the text case's 2 × 0xFFFF = 131070. The
// error therefore comes from the slice, not the capacity.
TEST(ReadLeaf, SliceOutsideItsPoolIsAnErrorOnlyWhenRead) {
    LeafImage image;
    const DatabaseImage view = image.fixture.View();
    const NodeEntry cases[] = {
        Node(KIND_LEAF_BYTES, 5, 2, 1),   // one byte past the end
        Node(KIND_LEAF_INT16, 3, 1, 1),   // starts at the end
        Node(KIND_LEAF_INT32, 1, 2, 1),
        Node(KIND_LEAF_TEXT, 0xFFFFFF, 0xFFFF, 1),  // operand + count far past any pool
    };
    for (const NodeEntry& node : cases) {
        const Call read = LeafCall(view, {node.head, node.tail}, nullptr);
        EXPECT_EQ(Ask(read, 0, true).result, RESULT_MORE_DATA);
        const Answer a = Ask(read, 1 << 18);
        EXPECT_EQ(a.result, RESULT_ERROR);
        // On an error the size word keeps its prior value.
        EXPECT_EQ(a.size, kUntouched);
        EXPECT_EQ(a.bytes[0], kFill);
    }
    // A missing pool is an error too.
    FixtureImage empty;
    const NodeEntry bytes = Node(KIND_LEAF_BYTES, 0, 1, 1);
    EXPECT_EQ(Ask(LeafCall(empty.View(), {bytes.head, bytes.tail}, nullptr), 1).result, RESULT_ERROR);
}

TEST(ReadLeaf, RejectsNonLeafKindsAndNullSizeWord) {
    LeafImage image;
    const DatabaseImage view = image.fixture.View();
    // Each of these kind numbers fails even the size query, and the size word is left as it was.
    for (const int kind : {0, 8, 15, 19, 22, 255}) {
        const NodeEntry node = Node(static_cast<uint8_t>(kind), 0, 1, 1);
        const Answer query = Ask(LeafCall(view, {node.head, node.tail}, nullptr), 0, true);
        EXPECT_EQ(query.result, RESULT_ERROR) << int(kind);
        EXPECT_EQ(query.size, kUntouched);
    }
    // No size word: the one call Ask cannot make, within a call naming a
    // printer as without one, for a stored leaf and a computed one alike.
    RequestRecord named{};
    // The two elements are the letter and its terminator.
    static const HVL_WCHAR kName[] = {'P', 0};  // the same spelling compiles on Windows
    named.printerName = kName;
    CallContext call = NamedPrinterCall(named);
    for (const NodeEntry leaf : {Node(KIND_LEAF_BYTES, 0, 1, 1), Node(KIND_LEAF_COMPUTED, 0, 1, 1)}) {
        // The fifth argument is the size word. Without it, the read fails both with no request and
        // with a request naming a printer.
        EXPECT_EQ(ReadLeaf(view, nullptr, 0, nullptr, nullptr, {leaf.head, leaf.tail}), RESULT_ERROR);
        EXPECT_EQ(ReadLeaf(view, &call.request, 0, nullptr, nullptr, {leaf.head, leaf.tail}, &call), RESULT_ERROR);
    }
}

TEST(ReadLeaf, UnknownComputedSubKindHasSizeZeroAndNoValue) {
    LeafImage image;
    const DatabaseImage view = image.fixture.View();
    // For these sub-kinds the size query reports 0, but the read answers RESULT_NO_VALUE and
    // leaves the size word as it was.
    for (const int subKind : {0, 8, 0xFFFF}) {
        const NodeEntry node = Node(KIND_LEAF_COMPUTED, 0, static_cast<uint16_t>(subKind), 1);
        const Call read = LeafCall(view, {node.head, node.tail}, nullptr);
        const Answer query = Ask(read, 0, true);
        EXPECT_EQ(query.result, RESULT_MORE_DATA);
        EXPECT_EQ(query.size, 0u);
        const Answer a = Ask(read, 1);
        EXPECT_EQ(a.result, RESULT_NO_VALUE);
        EXPECT_EQ(a.size, kUntouched);
    }
}

}  // namespace
}  // namespace hvl::test
