// item_lookup.cpp - from an item id to the leaf that answers it.
#include "engine/item_lookup.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "engine/tree_walk.h"

namespace hvl {

namespace {

// Eight ids at a time: a vector of 16-bit lanes, compared lane by lane.
// (A compiler extension of GCC and Clang; on targets without vector units
// they lower it to plain word operations.)
using IdLanes = uint16_t __attribute__((vector_size(16)));

// Index, in memory order, of the first nonzero 16-bit lane of word (which
// holds four lanes as they lie in memory).
uint32_t FirstSetLane(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<uint32_t>(std::countr_zero(word)) / 16;
    } else {
        return static_cast<uint32_t>(std::countl_zero(word)) / 16;
    }
}

// True when some lane of a lane-by-lane comparison is set; *lane then
// receives the first such lane in index order.
bool FirstEqualLane(const IdLanes& equal, uint32_t* lane) {
    uint64_t halves[2];
    std::memcpy(halves, &equal, sizeof halves);
    if ((halves[0] | halves[1]) == 0) return false;
    *lane = halves[0] != 0 ? FirstSetLane(halves[0]) : 4 + FirstSetLane(halves[1]);
    return true;
}

// Position of the first entry equal to id among ids[0 .. count), or count.
// Sixteen ids per step while the index lasts, then eight; lanes are taken in
// index order, so the first equal entry wins as in a plain scan.
uint32_t FindFirstId(const uint16_t* ids, uint32_t count, uint16_t id) {
    const IdLanes wanted = {id, id, id, id, id, id, id, id};
    auto compare = [ids, &wanted](uint32_t at) {
        IdLanes block;
        std::memcpy(&block, ids + at, sizeof block);
        return static_cast<IdLanes>(block == wanted);
    };
    uint32_t position = 0;
    uint32_t lane = 0;
    for (; position + 16 <= count; position += 16) {
        const IdLanes low = compare(position);
        const IdLanes high = compare(position + 8);
        uint64_t either[2];
        const IdLanes any = low | high;
        std::memcpy(either, &any, sizeof either);
        if ((either[0] | either[1]) == 0) continue;
        if (FirstEqualLane(low, &lane)) return position + lane;
        // One half matched and the low one did not.
        [[maybe_unused]] const bool inHigh = FirstEqualLane(high, &lane);
        assert(inHigh);
        return position + 8 + lane;
    }
    for (; position + 8 <= count; position += 8) {
        if (FirstEqualLane(compare(position), &lane)) return position + lane;
    }
    while (position < count && ids[position] != id) ++position;
    return position;
}

}  // namespace

int32_t FindItemRoot(const DatabaseImage& image, uint16_t id, NodeEntry* root) {
    if (image.itemIds == nullptr || image.itemRoots == nullptr || image.itemCount == 0) {
        return RESULT_ERROR;
    }
    const uint32_t position = FindFirstId(image.itemIds, image.itemCount, id);
    if (position == image.itemCount) return RESULT_NO_ITEM;

    const uint32_t index = image.itemRoots[position];
    if (image.nodes == nullptr || index >= image.nodeCount) return RESULT_ERROR;
    *root = image.nodes[index];
    return RESULT_OK;
}

int32_t LookupItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                   LeafRef* leafRef) {
    NodeEntry root{};
    const int32_t found = FindItemRoot(image, static_cast<uint16_t>(itemId), &root);
    if (found != RESULT_OK) return found;
    return WalkNode(image, itemId, request, root.head, root.tail, leafRef);
}

}  // namespace hvl
