// The one first-match scan: whatever the span's length and wherever the
// matches lie (in a block's first, middle or last lane, or in the elements
// after the last whole block), it answers what an element-by-element scan
// answers, and it reads nothing past the span (the spans here are exactly
// sized heap arrays, which the sanitizer builds guard).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/first_match.h"
#include "image/image_graph.h"
#include "fixture_image.h"

namespace hvl {
namespace {

using test::CaseNode;
using test::Node;

// Blocks of the widest scan (16 values) twice over, and a tail of every length.
constexpr uint32_t kLongest = 16 * 2 + 15;

// A heap array of exactly `count` elements, so that a read past it is an
// overflow the sanitizers report.
template <typename T>
std::unique_ptr<T[]> Exact(const std::vector<T>& values) {
    auto copy = std::make_unique<T[]>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) copy[i] = values[i];
    return copy;
}

template <typename T, typename Takes>
uint32_t PlainScan(const std::vector<T>& values, Takes takes) {
    uint32_t at = 0;
    while (at < values.size() && !takes(values[at])) ++at;
    return at;
}

struct PlacedCase {
    const char* name;
    uint32_t count;
    std::vector<uint32_t> matches;  // positions holding the wanted element
    uint32_t expected;              // position found, or count
};

// Named placements: 43 elements are two 16-value blocks and a tail of 11, or
// five 8-node blocks and a tail of 3.
const std::vector<PlacedCase> kPlacements = {
    {"empty span", 0, {}, 0},
    {"no match", 43, {}, 43},
    {"first lane of the first block", 43, {0}, 0},
    {"middle lane", 43, {5}, 5},
    {"last lane of a block", 43, {15}, 15},
    {"first lane of the second block", 43, {16}, 16},
    {"in the tail after full blocks", 43, {41}, 41},
    {"last element of the tail", 43, {42}, 42},
    {"shorter than a block", 5, {4}, 4},
    {"duplicates in one block: the first wins", 43, {6, 3, 9}, 3},
    {"duplicates across blocks: the first wins", 43, {33, 20, 17}, 17},
    {"duplicates in the tail: the first wins", 43, {42, 41}, 41},
};

TEST(FirstMatch, FirstEqual16FindsTheFirstEqualValue) {
    constexpr uint16_t kWanted = 0x1234;
    for (const PlacedCase& c : kPlacements) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> values(c.count);
        for (uint32_t i = 0; i < c.count; ++i) values[i] = static_cast<uint16_t>(0x1200 + i % 0x30);
        // Values one bit off the wanted one in either byte must not match.
        if (c.count > 2) {
            values[1] = kWanted ^ 0x0100;
            values[2] = kWanted ^ 0x0001;
        }
        for (const uint32_t at : c.matches) values[at] = kWanted;
        const auto span = Exact(values);
        EXPECT_EQ(FirstEqual16(span.get(), c.count, kWanted), c.expected);
    }
}

TEST(FirstMatch, FirstEqual16AgreesWithAPlainScanEverywhere) {
    for (uint32_t count = 0; count <= kLongest; ++count) {
        for (uint32_t first = 0; first <= count; ++first) {
            std::vector<uint16_t> values(count, 7);
            for (uint32_t at = first; at < count; at += 3) values[at] = 0xFFFF;
            const auto span = Exact(values);
            const uint32_t plain = PlainScan(values, [](uint16_t v) { return v == 0xFFFF; });
            ASSERT_EQ(FirstEqual16(span.get(), count, uint16_t{0xFFFF}), plain) << count << " " << first;
            // The widened form finds the same, and nothing for a value past 16 bits.
            ASSERT_EQ(FirstEqual16(span.get(), count, int32_t{0xFFFF}), plain);
            ASSERT_EQ(FirstEqual16(span.get(), count, int32_t{0x1FFFF}), count);
            ASSERT_EQ(FirstEqual16(span.get(), count, int32_t{-1}), count);
        }
    }
}

// Value cases of other values, with the probe's stops placed as the table says.
TEST(FirstMatch, FirstStopStopsAtTheFirstMatchingCaseOrOtherKind) {
    constexpr int32_t kValue = 504;
    struct StopCase {
        const char* name;
        NodeEntry stop;
    };
    const StopCase stops[] = {
        {"value case of the value", CaseNode(KIND_VALUE_CASE, 9, kValue)},
        {"default case", CaseNode(KIND_DEFAULT_CASE, 9, 0)},
        {"range case", CaseNode(KIND_RANGE_CASE, 9, 0)},
        {"broken kind", CaseNode(KIND_SEQUENCE, 9, static_cast<uint32_t>(kValue) + 1)},
    };
    for (const StopCase& stop : stops) {
        for (const PlacedCase& c : kPlacements) {
            SCOPED_TRACE(std::string(stop.name) + ", " + c.name);
            std::vector<NodeEntry> nodes;
            for (uint32_t i = 0; i < c.count; ++i) {
                // Other values, one differing only in the operand's bits.
                nodes.push_back(CaseNode(KIND_VALUE_CASE, kValue, static_cast<uint32_t>(kValue) + 1 + i));
            }
            for (const uint32_t at : c.matches) nodes[at] = stop.stop;
            const auto span = Exact(nodes);
            EXPECT_EQ(FirstStop(span.get(), c.count, c.count, ValueCaseProbe(kValue)), c.expected);
        }
    }
}

TEST(FirstMatch, GuardProbeComparesTheKeyOnly) {
    std::vector<NodeEntry> guards;
    for (uint16_t key = 0; key < 20; ++key) guards.push_back(Node(KIND_GUARD, 274, 3, key));
    guards.push_back(Node(KIND_GUARD, 0, 0, 0xFFFF));
    guards.push_back(Node(KIND_SEQUENCE, 0, 0, 0));
    const auto span = Exact(guards);
    const auto count = static_cast<uint32_t>(guards.size());
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(0)), 0u);
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(3)), 3u);  // not the count or operand 3
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(17)), 17u);
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(0xFFFF)), 20u);
    // A value no 16-bit key holds passes over every Guard, to the Sequence.
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(0x10000)), 21u);
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(-1)), 21u);
    EXPECT_EQ(FirstStop(span.get(), count, count, GuardProbe(274)), 21u);
    // The probe is the guard rule of the image graph, which the tools use.
    for (const int32_t setting : {0, 3, 17, 0xFFFF, 0x10000, -1, 274}) {
        for (const NodeEntry& node : guards) {
            EXPECT_EQ(StopsAt(GuardProbe(setting), node), GuardAdmits(node, setting)) << setting;
        }
    }
}

TEST(FirstMatch, FirstStopAgreesWithAPlainScanEverywhere) {
    const NodeProbe probe = ValueCaseProbe(5);
    for (uint32_t count = 0; count <= kLongest; ++count) {
        for (uint32_t first = 0; first <= count; ++first) {
            std::vector<NodeEntry> nodes(count, CaseNode(KIND_VALUE_CASE, 5, 6));
            for (uint32_t at = first; at < count; at += 2) nodes[at] = CaseNode(KIND_VALUE_CASE, 1, 5);
            const auto span = Exact(nodes);
            const uint32_t plain = PlainScan(nodes, [&](const NodeEntry& n) { return StopsAt(probe, n); });
            ASSERT_EQ(FirstStop(span.get(), count, count, probe), plain) << count << " " << first;
        }
    }
}

// A run may be read on past its end while the node table lasts, in whole
// blocks; what lies past the run never stops the scan.
TEST(FirstMatch, FirstStopIgnoresNodesPastTheRun) {
    constexpr uint32_t kTable = 24;
    const NodeProbe probe = ValueCaseProbe(5);
    for (uint32_t first = 0; first < kTable; ++first) {
        for (uint32_t count = 0; first + count <= kTable; ++count) {
            // Every node past the run would stop the scan.
            std::vector<NodeEntry> table(kTable, CaseNode(KIND_DEFAULT_CASE, 0, 0));
            for (uint32_t i = first; i < first + count; ++i) table[i] = CaseNode(KIND_VALUE_CASE, 0, 6);
            if (count > 2) table[first + count - 2] = CaseNode(KIND_VALUE_CASE, 0, 5);
            const auto span = Exact(table);
            const uint32_t expected = count > 2 ? count - 2 : count;
            ASSERT_EQ(FirstStop(span.get() + first, count, kTable - first, probe), expected) << first << " " << count;
        }
    }
}

// A span with no stop of its own, read in blocks that reach past it: the
// stops just past its end lie in a lane of the block and must not count.
TEST(FirstMatch, FirstStopFindsNothingInARunWhoseOnlyStopsLieBeyondIt) {
    constexpr uint32_t kTable = 24;
    const NodeProbe probe = ValueCaseProbe(5);
    for (uint32_t count = kShortestNodeBlockScan; count < kTable; ++count) {
        for (uint32_t beyond = count; beyond < kTable; ++beyond) {
            std::vector<NodeEntry> table(kTable, CaseNode(KIND_VALUE_CASE, 0, 6));
            table[beyond] = CaseNode(KIND_VALUE_CASE, 0, 5);
            const auto span = Exact(table);
            ASSERT_EQ(FirstStop(span.get(), count, kTable, probe), count) << count << " " << beyond;
        }
    }
}

TEST(FirstMatch, FirstLayoutRowComparesTheSixKeyFields) {
    const LayoutRowKey key{{3, 1, 279, 1, 3, -2}};
    const LayoutKey match{3, 1, 279, 1, 3, -2, 7, 0, 0, 0};
    std::vector<LayoutKey> rows;
    // Each row differs from the key in one field, some of them in a tail
    // after the blocks of four; the record numbers never count.
    for (int round = 0; round < 2; ++round) {
        for (int field = 0; field < 6; ++field) {
            LayoutKey row = match;
            int16_t* fields[6] = {&row.setting4, &row.setting9, &row.setting5,
                                  &row.setting8, &row.setting6, &row.setting81};
            *fields[field] = static_cast<int16_t>(*fields[field] + 1);
            rows.push_back(row);
        }
    }
    const auto count = static_cast<uint32_t>(rows.size());
    {
        const auto span = Exact(rows);
        EXPECT_EQ(FirstLayoutRow(span.get(), count, key), count);
        EXPECT_EQ(FirstLayoutRow(span.get(), 0, key), 0u);
    }
    // The first of two matching rows wins, in a block and in the tail.
    for (const uint32_t at : {0u, 2u, 5u, 8u, 11u}) {
        std::vector<LayoutKey> placed = rows;
        placed[at] = LayoutKey{3, 1, 279, 1, 3, -2, 1, 2, 3, 4};
        placed.push_back(match);
        const auto span = Exact(placed);
        EXPECT_EQ(FirstLayoutRow(span.get(), count + 1, key), at) << at;
    }
}

}  // namespace
}  // namespace hvl
