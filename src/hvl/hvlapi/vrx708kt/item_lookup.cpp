// item_lookup.cpp - from an item id to its leaf, and from a leaf to the
// caller's buffer under the size protocol.
#include <cstring>

#include "byte_order.h"
#include "compute_leaf.h"
#include "engine.h"

namespace hvl {

// Scans itemIds front to back, so with a duplicate id the first entry wins. An image with no item
// tables, or with itemCount 0, gives RESULT_ERROR rather than RESULT_NO_ITEM.
int32_t FindItemRoot(const DatabaseImage& image, uint16_t id, NodeEntry* root) {
    if (image.itemIds == nullptr || image.itemRoots == nullptr || image.itemCount == 0) {
        return RESULT_ERROR;
    }
    uint32_t position = 0;
    while (position < image.itemCount && image.itemIds[position] != id) ++position;
    if (position == image.itemCount) return RESULT_NO_ITEM;

    // itemRoots runs parallel to itemIds. A root index outside the node table is an image fault
    // (RESULT_ERROR), not a missing item.
    const uint32_t index = image.itemRoots[position];
    if (image.nodes == nullptr || index >= image.nodeCount) return RESULT_ERROR;
    *root = image.nodes[index];
    return RESULT_OK;
}

// Only the low 16 bits of itemId choose the item, so 0x10008 finds item 0x0008. WalkNode still
// receives the full itemId.
int32_t LookupItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request,
                   LeafRef* leafRef) {
    NodeEntry root{};
    const int32_t found = FindItemRoot(image, static_cast<uint16_t>(itemId), &root);
    if (found != RESULT_OK) return found;
    return WalkNode(image, itemId, request, root.head, root.tail, leafRef);
}

namespace {

// Bytes delivered per stored element, by leaf kind; 0 for kinds that are
// not stored leaves.
constexpr uint32_t DeliveredElementSize(uint8_t kind) {
    // Text is delivered as 16-bit units and every integer kind as a 32-bit word, whatever width
    // its pool stores.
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

// Copies count elements from operand on, widened to their delivered form.
// The slice is checked against its pool before anything is written.
int32_t DeliverStored(const DatabaseImage& image, uint8_t kind, uint32_t operand, uint32_t count,
                      uint8_t* out) {
    // Callers must size out at DeliveredElementSize(kind) * count bytes; ReadLeaf checks this
    // before calling.
    switch (kind) {
        case KIND_LEAF_BYTES:
            if (image.bytePool == nullptr || !SliceFits(operand, count, image.byteCount)) return RESULT_ERROR;
            if (count != 0) std::memcpy(out, image.bytePool + operand, count);
            return RESULT_OK;
        case KIND_LEAF_TEXT:
            if (image.bytePool == nullptr || !SliceFits(operand, count, image.byteCount)) return RESULT_ERROR;
            // Each stored byte becomes one 16-bit unit, low byte first and high byte zero. A
            // 5-byte text such as "1.50" with its NUL fills 10 bytes.
            for (uint32_t i = 0; i < count; ++i) {
                out[2 * i] = image.bytePool[operand + i];
                out[2 * i + 1] = 0;
            }
            return RESULT_OK;
        case KIND_LEAF_INT8:
        case KIND_LEAF_UINT8:
            if (image.bytePool == nullptr || !SliceFits(operand, count, image.byteCount)) return RESULT_ERROR;
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t stored = image.bytePool[operand + i];
                // Signed kinds are sign-extended and unsigned kinds zero-extended: a stored 0xFF
                // delivers 0xFFFFFFFF as LeafInt8 but 255 as LeafUInt8.
                const uint32_t value = kind == KIND_LEAF_INT8
                                           ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(stored)))
                                           : stored;
                StoreWord32(out, 4 * i, value);
            }
            return RESULT_OK;
        case KIND_LEAF_INT16:
        case KIND_LEAF_UINT16:
            if (image.int16Pool == nullptr || !SliceFits(operand, count, image.int16Count)) return RESULT_ERROR;
            for (uint32_t i = 0; i < count; ++i) {
                const uint16_t stored = image.int16Pool[operand + i];
                const uint32_t value = kind == KIND_LEAF_INT16
                                           ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(stored)))
                                           : stored;
                StoreWord32(out, 4 * i, value);
            }
            return RESULT_OK;
        case KIND_LEAF_INT32:
            if (image.int32Pool == nullptr || !SliceFits(operand, count, image.int32Count)) return RESULT_ERROR;
            for (uint32_t i = 0; i < count; ++i) {
                StoreInt32(out, 4 * i, image.int32Pool[operand + i]);
            }
            return RESULT_OK;
        default:
            return RESULT_ERROR;
    }
}

}  // namespace

// Size protocol: a null or too-small buffer gets RESULT_MORE_DATA with *sizeNeeded set and nothing
// written. On RESULT_OK, *sizeNeeded holds the bytes written.
int32_t ReadLeaf(const DatabaseImage& image, const RequestRecord* request, uint32_t bufferSize,
                 void* buffer, uint32_t* sizeNeeded, LeafRef leaf) {
    if (sizeNeeded == nullptr) return RESULT_ERROR;
    const uint8_t kind = NodeKindOf(leaf.head);
    const uint32_t operand = OperandOf(leaf.head);
    const uint16_t count = CountOf(leaf.tail);

    // A computed leaf's count half names its ComputedKind. A first call with no buffer learns the
    // size, and RESULT_NO_VALUE there counts as size 0, so a sizing request still gets an answer.
    if (kind == KIND_LEAF_COMPUTED) {
        uint32_t size = 0;
        const int32_t sized = ComputeLeafValue(image, count, request, 0, nullptr, &size);
        if (sized == RESULT_NO_VALUE) {
            size = 0;
        } else if (sized != RESULT_OK && sized != RESULT_MORE_DATA) {
            return sized;
        }
        if (buffer == nullptr || bufferSize < size) {
            *sizeNeeded = size;
            return RESULT_MORE_DATA;
        }
        // The second call receives the whole bufferSize, and its own result, RESULT_NO_VALUE
        // included, is passed through unchanged.
        uint32_t written = size;
        const int32_t computed = ComputeLeafValue(image, count, request, bufferSize, buffer, &written);
        if (computed != RESULT_OK) return computed;
        *sizeNeeded = written;
        return RESULT_OK;
    }

    const uint32_t elementSize = DeliveredElementSize(kind);
    if (elementSize == 0) return RESULT_ERROR;
    // For example, a LeafInt16 with count 3 needs 12 bytes and a LeafText with count 5 needs 10.
    const uint32_t size = elementSize * count;  // count < 2^16, so this cannot overflow
    if (buffer == nullptr || bufferSize < size) {
        *sizeNeeded = size;
        return RESULT_MORE_DATA;
    }
    // A slice outside its pool is reported only here, so a size query with a null buffer can
    // succeed for a leaf whose data later fails.
    const int32_t delivered = DeliverStored(image, kind, operand, count, static_cast<uint8_t*>(buffer));
    if (delivered != RESULT_OK) return delivered;
    *sizeNeeded = size;
    return RESULT_OK;
}

}  // namespace hvl
