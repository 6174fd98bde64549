// Leaf reading: the size protocol and the delivered form of every leaf kind.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/leaf_read.h"
#include "image/image_graph.h"
#include "fixture_image.h"

namespace hvl {
namespace {

using test::FixtureImage;
using test::Node;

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
        const LeafRef leaf{c.leaf.head, c.leaf.tail};
        const auto size = static_cast<uint32_t>(c.expected.size());

        // Size query: null buffer, even with a large enough size.
        std::array<uint8_t, 32> buffer{};
        uint32_t needed = 0xDEAD;
        EXPECT_EQ(ReadLeaf(view, nullptr, 32, nullptr, &needed, leaf), RESULT_MORE_DATA);
        EXPECT_EQ(needed, size);

        // One byte short: size reported, buffer untouched.
        buffer.fill(0xCC);
        needed = 0;
        EXPECT_EQ(ReadLeaf(view, nullptr, size - 1, buffer.data(), &needed, leaf), RESULT_MORE_DATA);
        EXPECT_EQ(needed, size);
        EXPECT_EQ(buffer[0], 0xCC);

        // Larger buffer: value at the start, the rest untouched.
        needed = 0;
        ASSERT_EQ(ReadLeaf(view, nullptr, 32, buffer.data(), &needed, leaf), RESULT_OK);
        EXPECT_EQ(needed, size);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), c.expected);
        EXPECT_EQ(buffer[size], 0xCC);

        // Exact buffer.
        std::vector<uint8_t> exact(size);
        EXPECT_EQ(ReadLeaf(view, nullptr, size, exact.data(), &needed, leaf), RESULT_OK);
        EXPECT_EQ(exact, c.expected);
    }
}

TEST(ReadLeaf, TextOfEveryLengthWidensEachByte) {
    // Lengths around and across groups of four bytes; bytes above 0x7F too.
    FixtureImage f;
    for (uint8_t b = 0; b < 12; ++b) f.bytePool.push_back(static_cast<uint8_t>(0x41 + b * 15));
    const DatabaseImage view = f.View();
    for (uint16_t count = 0; count <= 11; ++count) {
        for (uint32_t offset : {0u, 1u}) {
            if (offset + count > f.bytePool.size()) continue;
            const NodeEntry node = Node(KIND_LEAF_TEXT, offset, count, 1);
            std::vector<uint8_t> buffer(2u * count + 1, 0xCC);
            uint32_t needed = 0;
            ASSERT_EQ(ReadLeaf(view, nullptr, static_cast<uint32_t>(buffer.size()), buffer.data(), &needed,
                               {node.head, node.tail}),
                      RESULT_OK);
            EXPECT_EQ(needed, 2u * count);
            std::vector<uint8_t> expected;
            for (uint32_t i = 0; i < count; ++i) {
                expected.push_back(f.bytePool[offset + i]);
                expected.push_back(0);
            }
            expected.push_back(0xCC);  // the byte behind the value is untouched
            EXPECT_EQ(buffer, expected) << "count " << count << " offset " << offset;
        }
    }
}

TEST(ReadLeaf, CountZeroAnswersEmpty) {
    LeafImage image;
    // Every stored kind: an empty value copies nothing, whatever its pool.
    for (uint8_t kind = KIND_LEAF_BYTES; kind <= KIND_LEAF_TEXT; ++kind) {
        SCOPED_TRACE(NodeKindName(kind));
        const NodeEntry node = Node(kind, 0, 0, 1);
        uint8_t byte = 0xCC;
        uint32_t needed = 7;
        EXPECT_EQ(ReadLeaf(image.fixture.View(), nullptr, 0, nullptr, &needed, {node.head, node.tail}),
                  RESULT_MORE_DATA);
        EXPECT_EQ(needed, 0u);
        needed = 7;
        EXPECT_EQ(ReadLeaf(image.fixture.View(), nullptr, 1, &byte, &needed, {node.head, node.tail}), RESULT_OK);
        EXPECT_EQ(needed, 0u);
        EXPECT_EQ(byte, 0xCC);
    }
}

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
        std::vector<uint8_t> buffer(1 << 18, 0xCC);
        uint32_t needed = 0;
        EXPECT_EQ(ReadLeaf(view, nullptr, 0, nullptr, &needed, {node.head, node.tail}), RESULT_MORE_DATA);
        needed = 0xABCD;
        EXPECT_EQ(ReadLeaf(view, nullptr, static_cast<uint32_t>(buffer.size()), buffer.data(), &needed,
                           {node.head, node.tail}),
                  RESULT_ERROR);
        EXPECT_EQ(needed, 0xABCDu);
        EXPECT_EQ(buffer[0], 0xCC);
    }
    // A missing pool is an error too.
    FixtureImage empty;
    const NodeEntry bytes = Node(KIND_LEAF_BYTES, 0, 1, 1);
    uint8_t out = 0;
    uint32_t needed = 0;
    EXPECT_EQ(ReadLeaf(empty.View(), nullptr, 1, &out, &needed, {bytes.head, bytes.tail}), RESULT_ERROR);
}

TEST(ReadLeaf, RejectsNonLeafKindsAndNullSizeWord) {
    LeafImage image;
    const DatabaseImage view = image.fixture.View();
    for (const int kind : {0, 8, 15, 19, 22, 255}) {
        const NodeEntry node = Node(static_cast<uint8_t>(kind), 0, 1, 1);
        uint32_t needed = 99;
        EXPECT_EQ(ReadLeaf(view, nullptr, 0, nullptr, &needed, {node.head, node.tail}), RESULT_ERROR) << int(kind);
        EXPECT_EQ(needed, 99u);
    }
    const NodeEntry leaf = Node(KIND_LEAF_BYTES, 0, 1, 1);
    EXPECT_EQ(ReadLeaf(view, nullptr, 0, nullptr, nullptr, {leaf.head, leaf.tail}), RESULT_ERROR);
}

TEST(ReadLeaf, UnknownComputedSubKindHasSizeZeroAndNoValue) {
    LeafImage image;
    const DatabaseImage view = image.fixture.View();
    for (const int subKind : {0, 8, 0xFFFF}) {
        const NodeEntry node = Node(KIND_LEAF_COMPUTED, 0, static_cast<uint16_t>(subKind), 1);
        uint32_t needed = 99;
        EXPECT_EQ(ReadLeaf(view, nullptr, 0, nullptr, &needed, {node.head, node.tail}), RESULT_MORE_DATA);
        EXPECT_EQ(needed, 0u);
        uint8_t byte = 0;
        needed = 99;
        EXPECT_EQ(ReadLeaf(view, nullptr, 1, &byte, &needed, {node.head, node.tail}), RESULT_NO_VALUE);
        EXPECT_EQ(needed, 99u);
    }
}

}  // namespace
}  // namespace hvl
