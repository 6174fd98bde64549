// first_match.cpp - the scans of the image's tables, compiled once: each is
// a loop over blocks that a caller reaches with one call.
#include "engine/first_match.h"

#include <cstddef>
#include <cstring>

namespace hvl {

uint32_t FirstEqual16(const uint16_t* values, uint32_t count, uint16_t wanted) {
    return FirstMatch<16, 1, 8>(
        count, count,
        [values, wanted](uint32_t at) -> uint32_t {
#if HVL_SSE2
            const __m128i pattern = _mm_set1_epi16(static_cast<short>(wanted));
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at + 8));
            // Equal lanes are all ones (-1), which packs to one byte of ones.
            const __m128i equal = _mm_packs_epi16(_mm_cmpeq_epi16(low, pattern), _mm_cmpeq_epi16(high, pattern));
            return static_cast<uint32_t>(_mm_movemask_epi8(equal));
#else
            (void)values, (void)wanted, (void)at;
            return 0;
#endif
        },
        [values, wanted](uint32_t at) { return values[at] == wanted; });
}

uint32_t FirstStopInBlocks(const NodeEntry* nodes, uint32_t count, uint32_t readable, NodeProbe probe) {
    static_assert(sizeof(NodeEntry) == 8, "a node is two 32-bit words");
    return FirstMatch<8, 2, kShortestNodeBlockScan>(
        count, readable,
        [nodes, &probe](uint32_t at) -> uint32_t {
#if HVL_SSE2
            const auto kindMask = static_cast<int>(~kOperandMask);
            const auto headKind = static_cast<int>(MakeHead(probe.kind, 0));
            const auto tailMask = static_cast<int>(probe.tailMask);
            const auto tail = static_cast<int>(probe.tail);
            // Two nodes per register: head, tail, head, tail.
            const __m128i mask = _mm_setr_epi32(kindMask, tailMask, kindMask, tailMask);
            const __m128i pattern = _mm_setr_epi32(headKind, tail, headKind, tail);
            const auto* words = reinterpret_cast<const __m128i*>(nodes + at);
            const auto equal = [&](int pair) {
                return _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(words + pair), mask), pattern);
            };
            // All-ones and all-zeros words pack to all-ones and all-zeros
            // bytes: byte 2n says node n is of the probe's kind, byte 2n+1
            // that its tail matches.
            const __m128i bytes =
                _mm_packs_epi16(_mm_packs_epi32(equal(0), equal(1)), _mm_packs_epi32(equal(2), equal(3)));
            const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
            constexpr uint32_t kKindBits = 0x5555;
            return (~bits & kKindBits) | ((bits >> 1) & kKindBits);
#else
            (void)nodes, (void)probe, (void)at;
            return 0;
#endif
        },
        [nodes, &probe](uint32_t at) { return StopsAt(probe, nodes[at]); });
}

uint32_t FirstLayoutRow(const LayoutKey* rows, uint32_t count, const LayoutRowKey& key) {
    static_assert(sizeof(LayoutKey) == 20 && kLayoutKeyBytes >= 4,
                  "a row is 20 bytes and begins with its key, whose first two fields make one word");
    uint32_t leading = 0;
    std::memcpy(&leading, key.fields, sizeof leading);
    const auto leadingOf = [rows](uint32_t at) {
        uint32_t word = 0;
        std::memcpy(&word, &rows[at], sizeof word);
        return word;
    };
    for (uint32_t at = 0; at < count; ++at) {
        at += FirstMatch<4, 1, 4>(
            count - at, count - at,
            [rows = rows + at, leading](uint32_t block) -> uint32_t {
#if HVL_SSE2
                // Four 20-byte rows are five 16-byte words; the rows' first
                // words are lane 0, 1, 2 and 3 of the first four of them.
                const auto* bytes = reinterpret_cast<const __m128i*>(rows + block);
                const __m128i lanes[4] = {_mm_setr_epi32(-1, 0, 0, 0), _mm_setr_epi32(0, -1, 0, 0),
                                          _mm_setr_epi32(0, 0, -1, 0), _mm_setr_epi32(0, 0, 0, -1)};
                __m128i words = _mm_and_si128(_mm_loadu_si128(bytes), lanes[0]);
                for (int i = 1; i < 4; ++i) words = _mm_or_si128(words, _mm_and_si128(_mm_loadu_si128(bytes + i), lanes[i]));
                const __m128i equal = _mm_cmpeq_epi32(words, _mm_set1_epi32(static_cast<int>(leading)));
                return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(equal)));
#else
                (void)rows, (void)leading, (void)block;
                return 0;
#endif
            },
            [&](uint32_t row) { return leadingOf(at + row) == leading; });
        if (at < count && LayoutRowRestHolds(rows[at], key)) return at;
    }
    return count;
}

}  // namespace hvl
