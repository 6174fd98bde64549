// leaf_read.cpp - from a leaf to the caller's buffer under the size protocol.
#include "engine/leaf_read.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "engine/byte_order.h"
#include "engine/commands/compute_leaf.h"
#include "engine/size_protocol.h"
#include "engine/sse2.h"
#include "image/image_graph.h"

namespace hvl {

namespace {

// Bytes delivered per stored element, by leaf kind; 0 for kinds that are
// not stored leaves.
constexpr uint32_t DeliveredElementSize(uint8_t kind) {
    switch (kind) {
        case KIND_LEAF_BYTES: return 1;
        case KIND_LEAF_TEXT: return 2;
        case KIND_LEAF_INT32:
        case KIND_LEAF_INT8:
        case KIND_LEAF_INT16:
        case KIND_LEAF_UINT8:
        case KIND_LEAF_UINT16: return 4;
        default: return 0;
    }
}

// Each stored byte becomes one UTF-16 code unit (the byte, then 0). With
// SSE2, eight bytes are interleaved with zeros into sixteen at a time; on
// other little-endian hosts four are spread into eight.
void WidenText(const uint8_t* in, uint32_t count, uint8_t* out) {
    uint32_t i = 0;
#if HVL_SSE2
    for (; i + 8 <= count; i += 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= count; i += 4) {
            uint32_t four = 0;
            std::memcpy(&four, in + i, sizeof four);
            uint64_t spread = four;
            spread = (spread | (spread << 16)) & 0x0000FFFF0000FFFFull;
            spread = (spread | (spread << 8)) & 0x00FF00FF00FF00FFull;
            std::memcpy(out + 2 * i, &spread, sizeof spread);
        }
    }
    for (; i < count; ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = 0;
    }
}

// Copies count elements from operand on, widened to their delivered form.
// The slice is checked against its pool before anything is written; each
// kind has a loop of its own, so no element pays for a test of the kind.
int32_t DeliverStored(const DatabaseImage& image, uint8_t kind, uint32_t operand, uint32_t count,
                      uint8_t* out) {
    switch (PoolOf(kind)) {
        case LeafPool::Bytes: {
            if (image.bytePool == nullptr || !SliceFits(operand, count, image.byteCount)) return RESULT_ERROR;
            const uint8_t* in = image.bytePool + operand;
            if (kind == KIND_LEAF_BYTES) {
                if (count != 0) std::memcpy(out, in, count);
            } else if (kind == KIND_LEAF_TEXT) {
                WidenText(in, count, out);
            } else if (kind == KIND_LEAF_INT8) {
                for (uint32_t i = 0; i < count; ++i) {
                    StoreInt32(out, 4 * i, static_cast<int8_t>(in[i]));
                }
            } else {
                for (uint32_t i = 0; i < count; ++i) StoreWord32(out, 4 * i, in[i]);
            }
            return RESULT_OK;
        }
        case LeafPool::Int16: {
            if (image.int16Pool == nullptr || !SliceFits(operand, count, image.int16Count)) return RESULT_ERROR;
            const uint16_t* in = image.int16Pool + operand;
            if (kind == KIND_LEAF_INT16) {
                for (uint32_t i = 0; i < count; ++i) {
                    StoreInt32(out, 4 * i, static_cast<int16_t>(in[i]));
                }
            } else {
                for (uint32_t i = 0; i < count; ++i) StoreWord32(out, 4 * i, in[i]);
            }
            return RESULT_OK;
        }
        case LeafPool::Int32:
        default: {
            // ReadLeaf comes here only with a kind DeliveredElementSize sizes,
            // so the one kind left is int32.
            assert(kind == KIND_LEAF_INT32);
            if (image.int32Pool == nullptr || !SliceFits(operand, count, image.int32Count)) return RESULT_ERROR;
            const int32_t* in = image.int32Pool + operand;
            for (uint32_t i = 0; i < count; ++i) StoreInt32(out, 4 * i, in[i]);
            return RESULT_OK;
        }
    }
}

// The computed value under the size protocol: sized first, then computed
// into a buffer that holds it. Out of line, so that the stored leaves' path
// saves no registers for it.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
int32_t ReadComputedLeaf(const DatabaseImage& image, const RequestRecord* request, uint32_t bufferSize,
                         void* buffer, uint32_t* sizeNeeded, uint16_t computedKind, CallContext* call) {
    uint32_t size = 0;
    const int32_t sized = ComputeLeafValue(image, computedKind, request, 0, nullptr, &size, call);
    // A size query of a computed value never answers RESULT_OK.
    assert(sized != RESULT_OK);
    if (sized == RESULT_NO_VALUE) {
        size = 0;
    } else if (sized != RESULT_MORE_DATA) {
        return sized;
    }
    if (WantsSize(bufferSize, buffer, size)) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    uint32_t written = size;
    const int32_t computed = ComputeLeafValue(image, computedKind, request, bufferSize, buffer, &written, call);
    if (computed != RESULT_OK) return computed;
    *sizeNeeded = written;
    return RESULT_OK;
}

}  // namespace

int32_t ReadLeaf(const DatabaseImage& image, const RequestRecord* request, uint32_t bufferSize, void* buffer,
                 uint32_t* sizeNeeded, LeafRef leaf) {
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    const uint8_t kind = NodeKindOf(leaf.head);
    const uint16_t count = CountOf(leaf.tail);
    if (kind == KIND_LEAF_COMPUTED) {
        return ReadComputedLeaf(image, request, bufferSize, buffer, sizeNeeded, count, nullptr);
    }

    const uint32_t elementSize = DeliveredElementSize(kind);
    if (elementSize == 0) return RESULT_ERROR;
    const uint32_t size = elementSize * count;  // count < 2^16, so this cannot overflow
    if (WantsSize(bufferSize, buffer, size)) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    const int32_t delivered =
        DeliverStored(image, kind, OperandOf(leaf.head), count, static_cast<uint8_t*>(buffer));
    if (delivered != RESULT_OK) return delivered;
    *sizeNeeded = size;
    return RESULT_OK;
}

int32_t ReadLeaf(const DatabaseImage& image, const RequestRecord* request, uint32_t bufferSize, void* buffer,
                 uint32_t* sizeNeeded, LeafRef leaf, CallContext* call) {
    // Only a computed value can read printer data; every other leaf is read
    // as it is without a call.
    if (sizeNeeded == nullptr || NodeKindOf(leaf.head) != KIND_LEAF_COMPUTED) {
        return ReadLeaf(image, request, bufferSize, buffer, sizeNeeded, leaf);
    }
    return ReadComputedLeaf(image, request, bufferSize, buffer, sizeNeeded, CountOf(leaf.tail), call);
}

}  // namespace hvl
