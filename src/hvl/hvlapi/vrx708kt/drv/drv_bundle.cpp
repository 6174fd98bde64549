// drv_bundle.cpp - bundle items: command sequences joined from fragments.
//
// Every member is walked before anything is read, so a walk that fails
// (a missing setting) fails the call before the caller's buffer is touched;
// the found leaves are kept in one heap block so the size and copy passes
// need no second walk.
#include "drv/drv_bundle.h"

#include <cassert>

#include "engine/first_match.h"
#include "engine/leaf_read.h"
#include "engine/size_protocol.h"
#include "engine/tree_walk.h"
#include "image/image_graph.h"
#include "platform/platform.h"

namespace hvl {
namespace {

bool HasBundleTable(const DatabaseImage& image) {
    const BundleTable& table = image.bundles;
    return table.ids != nullptr && table.length != nullptr && table.start != nullptr &&
           table.members != nullptr && image.nodes != nullptr;
}

// Walks every member for its fragment; an empty LeafRef (kind 0) marks a
// member without one under these settings.
template <typename... Call>
[[nodiscard]] int32_t WalkMembers(const DatabaseImage& image, uint32_t bundle, const RequestRecord* request,
                                  LeafRef* pieces, Call... call) {
    const BundleMembers members = MembersOf(image.bundles, bundle);
    for (uint32_t j = 0; j < members.length; ++j) {
        if (j >= members.held) return RESULT_ERROR;
        NodeEntry member{};
        if (!NodeAt(image, members.roots[j], &member)) return RESULT_ERROR;
        pieces[j] = LeafRef{0, 0};
        const int32_t walked =
            WalkNode(image, kFragmentItem, request, member.head, member.tail, &pieces[j], call...);
        if (walked != RESULT_OK && walked != RESULT_NO_VALUE) return walked;
    }
    return RESULT_OK;
}

bool IsEmpty(const LeafRef& piece) { return NodeKindOf(piece.head) == 0; }

// Adds up the sizes of the found pieces; a total past 32 bits is an error.
template <typename... Call>
[[nodiscard]] int32_t TotalSize(const DatabaseImage& image, const RequestRecord* request, const LeafRef* pieces,
                                uint32_t count, uint32_t* total, Call... call) {
    uint32_t sum = 0;
    for (uint32_t j = 0; j < count; ++j) {
        if (IsEmpty(pieces[j])) continue;
        uint32_t size = 0;
        const int32_t asked = ReadLeaf(image, request, 0, nullptr, &size, pieces[j], call...);
        // A null buffer makes this a size query, which never answers RESULT_OK.
        assert(asked != RESULT_OK);
        if (asked != RESULT_MORE_DATA) return asked;
        if (size > UINT32_MAX - sum) return RESULT_ERROR;
        sum += size;
    }
    *total = sum;
    return RESULT_OK;
}

// Copies the found pieces back to back; *written counts the bytes delivered.
template <typename... Call>
[[nodiscard]] int32_t CopyPieces(const DatabaseImage& image, const RequestRecord* request,
                                 const LeafRef* pieces, uint32_t count, uint32_t bufferSize, uint8_t* buffer,
                                 uint32_t* written, Call... call) {
    uint32_t at = 0;
    for (uint32_t j = 0; j < count; ++j) {
        if (IsEmpty(pieces[j])) continue;
        uint32_t size = 0;
        const int32_t read = ReadLeaf(image, request, bufferSize - at, buffer + at, &size, pieces[j], call...);
        // The sizes were all measured; a piece that now wants more room has
        // changed under us, which the caller cannot fix by growing its buffer.
        if (read == RESULT_MORE_DATA) return RESULT_ERROR;
        if (read != RESULT_OK) return read;
        if (size > bufferSize - at) return RESULT_ERROR;
        at += size;
    }
    *written = at;
    return RESULT_OK;
}

}  // namespace

uint32_t FindBundle(const BundleTable& table, uint16_t id) {
    return table.ids != nullptr ? FirstEqual16(table.ids, table.bundleCount, id) : table.bundleCount;
}

namespace {

template <typename... Call>
int32_t ReadBundleIn(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                     uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded, Call... call) {
    assert(sizeNeeded != nullptr);  // the entry points refuse a null size word
    if (!HasBundleTable(image)) return RESULT_NO_VALUE;
    const BundleTable& table = image.bundles;
    const auto id = static_cast<uint16_t>(itemId);
    const uint32_t bundle = FindBundle(table, id);
    if (bundle == table.bundleCount) return RESULT_NO_VALUE;

    const uint32_t count = table.length[bundle];
    // At least one element, so an empty bundle still gets a real block.
    auto* pieces = static_cast<LeafRef*>(
        platform::AllocFixed(sizeof(LeafRef) * (count == 0 ? 1u : count)));
    if (pieces == nullptr) return RESULT_ERROR;

    int32_t result = WalkMembers(image, bundle, request, pieces, call...);
    uint32_t total = 0;
    if (result == RESULT_OK) result = TotalSize(image, request, pieces, count, &total, call...);
    if (result == RESULT_OK && WantsSize(bufferSize, buffer, total)) {
        *sizeNeeded = total;
        result = RESULT_MORE_DATA;
    } else if (result == RESULT_OK) {
        uint32_t written = 0;
        result = CopyPieces(image, request, pieces, count, bufferSize,
                            static_cast<uint8_t*>(buffer), &written, call...);
        if (result == RESULT_OK) *sizeNeeded = written;
    }
    platform::FreeFixed(pieces);
    return result;
}

}  // namespace

int32_t ReadBundle(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                   uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded) {
    return ReadBundleIn(image, itemId, request, bufferSize, buffer, sizeNeeded);
}

int32_t ReadBundle(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                   uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded, CallContext* call) {
    return ReadBundleIn(image, itemId, request, bufferSize, buffer, sizeNeeded, call);
}

}  // namespace hvl
