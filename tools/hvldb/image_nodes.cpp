// image_nodes.cpp - reading the node graph of a database image.
#include "image_nodes.h"

#include <cstdio>

#include "engine/leaf_read.h"
#include "image/image_graph.h"
#include "verifier/image_verifier.h"

namespace hvldb {

// Gives nothing for an index at or past nodeCount, or when the image has no node table, so callers
// can follow operands and tails read from the image without range checks of their own. The head is
// split into kind and operand; the tail is kept whole.
std::optional<Node> NodeAt(const hvl::DatabaseImage& image, uint32_t index) {
    if (image.nodes == nullptr || index >= image.nodeCount) return std::nullopt;
    const hvl::NodeEntry& entry = image.nodes[index];
    return Node{index, hvl::NodeKindOf(entry.head), hvl::OperandOf(entry.head), entry.tail};
}

bool IsLeaf(uint8_t kind) { return hvl::IsLeafKind(kind); }

// These are the five switch kinds that choose among cases. The masked setting switch is one of
// them, although RunOf finds its cases through a mask node.
bool IsSelector(uint8_t kind) {
    return kind == hvl::KIND_SETTING_SWITCH || kind == hvl::KIND_STRING_SWITCH ||
           kind == hvl::KIND_PRINTER_DATA_SWITCH || kind == hvl::KIND_COUNTRY_SWITCH ||
           kind == hvl::KIND_MASKED_SETTING_SWITCH;
}

// Gives a node's children as node indexes. Sequences, guards and plain switches own node.count()
// consecutive nodes starting at their operand. A case leads to one target. Any other kind, leaves
// and mask specs included, gives an empty run.
std::vector<uint32_t> RunOf(const hvl::DatabaseImage& image, const Node& node) {
    uint32_t first = node.operand;
    uint32_t count = node.count();
    switch (node.kind) {
        case hvl::KIND_SEQUENCE:
        case hvl::KIND_GUARDED_SEQUENCE:
        case hvl::KIND_GUARD:
        case hvl::KIND_SETTING_SWITCH:
        case hvl::KIND_STRING_SWITCH:
        case hvl::KIND_PRINTER_DATA_SWITCH:
        case hvl::KIND_COUNTRY_SWITCH:
            break;
        // The operand of a masked switch names a mask-spec node, and that node's operand is where
        // the cases start. The count still comes from the switch itself. A missing mask node, or
        // one of another kind, gives no children, so no run is read from the wrong place.
        case hvl::KIND_MASKED_SETTING_SWITCH: {
            const auto maskNode = NodeAt(image, node.operand);
            if (!maskNode || maskNode->kind != hvl::KIND_MASK_SPEC) return {};
            first = maskNode->operand;
            break;
        }
        case hvl::KIND_VALUE_CASE:
        case hvl::KIND_STRING_CASE:
        case hvl::KIND_DEFAULT_CASE:
        case hvl::KIND_RANGE_CASE:
            // A case leads to its one target.
            if (node.operand >= image.nodeCount) return {};
            return {node.operand};
        default:
            return {};
    }
    std::vector<uint32_t> run;
    // The run stops at the end of the node table. With first 10, count 5 and nodeCount 12, only 10
    // and 11 are returned.
    for (uint32_t i = 0; i < count && first + i < image.nodeCount; ++i) run.push_back(first + i);
    return run;
}

// Gives the short label of what a selector or guarded sequence reads, such as "s7" for setting 7.
// Every other kind gives an empty string.
std::string ReadsOf(const hvl::DatabaseImage& image, const Node& node) {
    char text[48];
    switch (node.kind) {
        case hvl::KIND_SETTING_SWITCH:
        case hvl::KIND_GUARDED_SEQUENCE:
            return "s" + std::to_string(node.key());
        case hvl::KIND_MASKED_SETTING_SWITCH: {
            const auto maskNode = NodeAt(image, node.operand);
            // The mask is the mask node's tail in hex, so key 3 with mask 255 prints "s3&0xFF". A
            // missing mask node prints 0. Even at full 32-bit values the text is at most 22
            // characters, well inside the buffer.
            std::snprintf(text, sizeof text, "s%u&0x%X", static_cast<unsigned>(node.key()),
                          maskNode ? static_cast<unsigned>(maskNode->tail) : 0u);
            return text;
        }
        case hvl::KIND_STRING_SWITCH: return "string " + std::to_string(node.key());
        case hvl::KIND_PRINTER_DATA_SWITCH: return "printer data " + std::to_string(node.key());
        case hvl::KIND_COUNTRY_SWITCH: return "country";
        default: return {};
    }
}

// The tail of a string case names a bytes leaf, whose operand and count() pick a slice of the
// string pool. The result is nothing when that node is missing, is not a bytes leaf, or its slice
// runs past stringCount. The length comes from the count, so the text may hold NUL bytes.
std::optional<std::string> CaseString(const hvl::DatabaseImage& image, const Node& stringCase) {
    const auto node = NodeAt(image, stringCase.tail);
    if (!node || node->kind != hvl::KIND_LEAF_BYTES || image.stringPool == nullptr ||
        !hvl::SliceFits(node->operand, node->count(), image.stringCount)) {
        return std::nullopt;
    }
    const auto* begin = reinterpret_cast<const char*>(image.stringPool + node->operand);
    return std::string(begin, node->count());
}

// leaf must come from NodeAt on this same image: its index is used below without a range check.
// Only text, bytes and the five integer leaf kinds are decoded.
std::optional<DecodedValue> LeafValue(const hvl::DatabaseImage& image, const Node& leaf) {
    AnswerShape shape = AnswerShape::Unknown;
    switch (leaf.kind) {
        case hvl::KIND_LEAF_TEXT: shape = AnswerShape::Text; break;
        case hvl::KIND_LEAF_BYTES: shape = AnswerShape::Bytes; break;
        case hvl::KIND_LEAF_INT32:
        case hvl::KIND_LEAF_INT8:
        case hvl::KIND_LEAF_INT16:
        case hvl::KIND_LEAF_UINT8:
        case hvl::KIND_LEAF_UINT16: shape = AnswerShape::Numbers; break;
        default: return std::nullopt;
    }
    const hvl::LeafRef ref{image.nodes[leaf.index].head, image.nodes[leaf.index].tail};
    uint32_t size = 0;
    // The first call passes no buffer and must answer RESULT_MORE_DATA with the size. Any other
    // result, RESULT_OK included, counts as a failure.
    if (hvl::ReadLeaf(image, nullptr, 0, nullptr, &size, ref) != RESULT_MORE_DATA) return std::nullopt;
    // A zero size still gets a one-byte buffer, so the second call gets a non-null buffer. The
    // vector is then resized to the delivered size, so size 0 gives 1 byte, then 0, and
    // DecodeValue sees an empty value.
    std::vector<uint8_t> bytes(size == 0 ? 1 : size);
    if (hvl::ReadLeaf(image, nullptr, size, bytes.data(), &size, ref) != RESULT_OK) return std::nullopt;
    bytes.resize(size);
    return DecodeValue(shape, bytes);
}

std::string KindName(uint8_t kind) { return hvl::KindText(kind); }

}  // namespace hvldb
