// changed_image.cpp - the built-in image with one stored value changed: the
// first integer leaf of item 0x1003 reads its numbers one pool word further
// on. Linked with the library's own entry points into a second build of the
// library, it lets `hvldb diff` be tested against a known one-value change.
#include <vector>

#include "image/builtin_image.h"
#include "image/image_graph.h"

namespace hvl {

// The generated tables, compiled with their BuiltinImage renamed to this.
const DatabaseImage& UnchangedBuiltinImage();

namespace {

constexpr uint16_t kChangedItem = 0x1003;

DatabaseImage ChangedImage() {
    const DatabaseImage& original = UnchangedBuiltinImage();
    static std::vector<NodeEntry> nodes(original.nodes, original.nodes + original.nodeCount);
    for (NodeEntry& node : nodes) {
        const uint8_t kind = NodeKindOf(node.head);
        if ((kind != KIND_LEAF_INT16 && kind != KIND_LEAF_UINT16) || KeyOf(node.tail) != kChangedItem) continue;
        const uint32_t operand = OperandOf(node.head);
        const uint32_t moved = SliceFits(operand + 1, CountOf(node.tail), original.int16Count) ? operand + 1 : operand - 1;
        node.head = MakeHead(kind, moved);
        break;
    }
    DatabaseImage image = original;
    image.nodes = nodes.data();
    return image;
}

}  // namespace

const DatabaseImage& BuiltinImage() {
    static const DatabaseImage image = ChangedImage();
    return image;
}

}  // namespace hvl
