// item_lookup.cpp - from an item id to the leaf that answers it.
#include "engine/item_lookup.h"

#include "engine/first_match.h"
#include "engine/printer_data.h"
#include "engine/tree_walk.h"
#include "image/image_graph.h"

namespace hvl {

int32_t FindItemRoot(const DatabaseImage& image, uint16_t id, NodeEntry* root) {
    const uint32_t position = ItemIndexPosition(image, id);
    if (position == image.itemCount) {
        // Not found; an image without an index is faulty rather than silent.
        const bool indexed = image.itemIds != nullptr && image.itemRoots != nullptr && image.itemCount != 0;
        return indexed ? RESULT_NO_ITEM : RESULT_ERROR;
    }

    return NodeAt(image, image.itemRoots[position], root) ? RESULT_OK : RESULT_ERROR;
}

namespace {

// Both LookupItems: `call` is no argument or the call context.
template <typename... Call>
int32_t LookupItemIn(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, LeafRef* leafRef,
                     Call... call) {
    NodeEntry root{};
    const int32_t found = FindItemRoot(image, static_cast<uint16_t>(itemId), &root);
    if (found != RESULT_OK) return found;
    return WalkNode(image, itemId, request, root.head, root.tail, leafRef, call...);
}

}  // namespace

int32_t LookupItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, LeafRef* leafRef) {
    return LookupItemIn(image, itemId, request, leafRef);
}

int32_t LookupItem(const DatabaseImage& image, uint32_t itemId, const RequestRecord* request, LeafRef* leafRef,
                   CallContext* call) {
    return LookupItemIn(image, itemId, request, leafRef, call);
}

}  // namespace hvl
