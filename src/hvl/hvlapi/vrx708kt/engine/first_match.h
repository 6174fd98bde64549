// first_match.h - the one linear scan of the library: the position of the
// first element of a span that a test takes, in image order.
//
// Every scan of the engine and the Drv extensions (value cases, guards, the
// item index, the static lists, the bundle ids, the layout key rows) is
// this loop. The image's rule is that the first match decides, so the loop
// tests whole blocks of elements at once and, in a block with a match,
// takes its lowest lane: the answer is the one an element-by-element scan
// gives. On x86-64 the blocks are tested with SSE2 (which every x86-64 has);
// elsewhere the same loop runs one element at a time.
//
// The caller proves what may be read before the scan: `readable` elements
// from the first (at least `count`, the span) lie inside their table
// (SliceFits, or a run clipped to the node table). A block is read only
// where it lies wholly inside those, and lanes past the span never match;
// the rest of a span too short for a block is tested one by one.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/sse2.h"
#include "image/database_image.h"
#include "image/image_graph.h"

namespace hvl {

// The scan itself: blockMask(at) tests the kLanes elements from `at` and
// returns kBitsPerLane bits per lane, lowest lane lowest, with a set bit
// among a lane's bits when the lane matches; takes(at) tests one element.
// A span shorter than kShortest is tested one by one (a block would cost
// more than its few elements). Otherwise blocks run from the first element
// while they lie inside the readable elements and start inside the span
// (a match in a lane past the span means none inside it); where the next
// one would not fit, the last block of the span is taken ending at the
// span's end, overlapping lanes already seen (whose bits are dropped).
// Position of the first match among the count elements, or count.
template <uint32_t kLanes, uint32_t kBitsPerLane, uint32_t kShortest, typename BlockMask, typename Takes>
[[nodiscard]] inline uint32_t FirstMatch(uint32_t count, uint32_t readable, BlockMask&& blockMask, Takes&& takes) {
    static_assert(kLanes * kBitsPerLane <= 16 && kShortest <= kLanes, "a block's bits fit the low half of a word");
    uint32_t at = 0;
    if constexpr (HVL_SSE2 != 0) {
        if (count >= kShortest) {
            const auto laneOf = [](uint32_t mask) { return static_cast<uint32_t>(std::countr_zero(mask)) / kBitsPerLane; };
            const uint32_t wanted = (count + kLanes - 1) / kLanes;
            const uint32_t blocks = wanted < readable / kLanes ? wanted : readable / kLanes;
            for (const uint32_t end = blocks * kLanes; at != end; at += kLanes) {
                const uint32_t mask = blockMask(at);
                if (mask != 0) {
                    const uint32_t found = at + laneOf(mask);
                    return found < count ? found : count;
                }
            }
            if (at >= count) return count;
            if (count >= kLanes) {
                const uint32_t last = count - kLanes;
                const uint32_t mask = blockMask(last) & ~((1u << ((at - last) * kBitsPerLane)) - 1u);
                return mask != 0 ? last + laneOf(mask) : count;
            }
        }
    }
    for (; at < count; ++at) {
        if (takes(at)) return at;
    }
    return count;
}

// Position of the first of values[0, count) equal to wanted, or count.
// Sixteen values per block.
[[nodiscard]] uint32_t FirstEqual16(const uint16_t* values, uint32_t count, uint16_t wanted);

// Position of the first of values[0, count) that, widened, equals the
// 32-bit value wanted; count when none does (always when wanted lies outside
// 16 bits).
[[nodiscard]] inline uint32_t FirstEqual16(const uint16_t* values, uint32_t count, int32_t wanted) {
    if (wanted < 0 || wanted > 0xFFFF) return count;
    return FirstEqual16(values, count, static_cast<uint16_t>(wanted));
}

// Position of the first of nodes[0, count) that the probe stops at, or
// count; nodes[0, readable) lie inside the node table. Eight nodes per block.
[[nodiscard]] uint32_t FirstStopInBlocks(const NodeEntry* nodes, uint32_t count, uint32_t readable,
                                         NodeProbe probe);

// Runs shorter than this (most selectors have a few cases) are scanned one
// node at a time where the scan is asked for, without a call.
constexpr uint32_t kShortestNodeBlockScan = 4;

// FirstStopInBlocks for any run: the scan of every node run of the walk.
[[nodiscard]] inline uint32_t FirstStop(const NodeEntry* nodes, uint32_t count, uint32_t readable,
                                        NodeProbe probe) {
    if (count >= kShortestNodeBlockScan) return FirstStopInBlocks(nodes, count, readable, probe);
    uint32_t at = 0;
    while (at < count && !StopsAt(probe, nodes[at])) ++at;
    return at;
}

// The key fields of a layout key row, as one row holds them (its first
// kLayoutKeyBytes bytes); which setting each field holds is the Drv layout's.
struct LayoutRowKey {
    int16_t fields[6];
};
static_assert(sizeof(LayoutRowKey) == kLayoutKeyBytes);

// True when a row whose first two key fields hold the key's (the block scan
// has compared those as one word) holds the key's other four too.
[[nodiscard]] inline bool LayoutRowRestHolds(const LayoutKey& row, const LayoutRowKey& key) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
    assert(std::memcmp(bytes, key.fields, 4) == 0);
    return std::memcmp(bytes + 4, key.fields + 2, kLayoutKeyBytes - 4) == 0;
}

// Position of the first of rows[0, count) whose six key fields are key, or
// count. Four rows per block are tested on their first two key fields (one
// 32-bit word each); a row passing that is tested whole, and the scan goes
// on after it when it fails.
[[nodiscard]] uint32_t FirstLayoutRow(const LayoutKey* rows, uint32_t count, const LayoutRowKey& key);

}  // namespace hvl
