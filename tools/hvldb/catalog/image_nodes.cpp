// image_nodes.cpp - reading the node graph of a database image.
#include "image_nodes.h"

#include <cstdio>

#include "engine/leaf_read.h"
#include "image/image_graph.h"
#include "printable_text.h"

namespace hvldb {

std::optional<Node> NodeAt(const hvl::DatabaseImage& image, uint32_t index) {
    hvl::NodeEntry entry{};
    if (!hvl::NodeAt(image, index, &entry)) return std::nullopt;
    // The entry's head packs kind and operand; Node keeps them apart, and entry() packs them back
    // for the hvl calls below.
    return Node{index, hvl::NodeKindOf(entry.head), hvl::OperandOf(entry.head), entry.tail};
}

std::vector<uint32_t> StepsOf(const hvl::DatabaseImage& image, const Node& node) {
    std::vector<uint32_t> steps;
    // Only MaskSpec and CaseString links are dropped, since they carry data for their own node
    // rather than a step of the walk.
    hvl::ForEachLink(image, node.entry(), [&](uint32_t index, hvl::NodeLink link) {
        if (link != hvl::NodeLink::MaskSpec && link != hvl::NodeLink::CaseString) steps.push_back(index);
    });
    return steps;
}

std::string ReadsOf(const hvl::DatabaseImage& image, const Node& node) {
    // 48 bytes hold "s", a 16-bit key, "&0x" and eight hex digits with room to spare.
    char text[48];
    switch (node.kind) {
        case hvl::KIND_SETTING_SWITCH:
        case hvl::KIND_GUARDED_SEQUENCE:
            return "s" + std::to_string(node.key());
        case hvl::KIND_MASKED_SETTING_SWITCH: {
            hvl::NodeEntry mask{};
            // When no MaskSpec is found the mask prints as 0, so a broken masked switch still
            // reads as, for example, "s79&0x0" instead of failing.
            const bool masked = hvl::MaskSpecOf(image, node.entry(), &mask);
            std::snprintf(text, sizeof text, "s%u&0x%X", static_cast<unsigned>(node.key()),
                          masked ? static_cast<unsigned>(mask.tail) : 0u);
            return text;
        }
        case hvl::KIND_STRING_SWITCH: return "string " + std::to_string(node.key());
        case hvl::KIND_PRINTER_DATA_SWITCH: return "printer data " + std::to_string(node.key());
        case hvl::KIND_COUNTRY_SWITCH: return "country";
        default: return {};
    }
}

std::optional<std::string> CaseString(const hvl::DatabaseImage& image, const Node& stringCase) {
    const uint8_t* text = nullptr;
    uint16_t length = 0;
    if (!hvl::StringCaseText(image, stringCase.entry(), &text, &length)) return std::nullopt;
    // The text is taken as length raw bytes, not as a terminated string, so it may hold zero
    // bytes.
    return std::string(reinterpret_cast<const char*>(text), length);
}

std::optional<std::string> CaseText(const hvl::DatabaseImage& image, const Node& choice) {
    int32_t low = 0;
    int32_t high = 0;
    switch (choice.kind) {
        case hvl::KIND_DEFAULT_CASE: return "default";
        case hvl::KIND_STRING_CASE: {
            // A broken string case makes the whole case text nothing rather than an empty quote.
            const auto text = CaseString(image, choice);
            if (!text) return std::nullopt;
            return QuoteText(*text);
        }
        case hvl::KIND_VALUE_CASE:
        case hvl::KIND_RANGE_CASE:
            if (!hvl::CaseValues(image, choice.entry(), &low, &high)) return std::nullopt;
            // A value case's value is in low; only a range case uses high, giving for example
            // "1..5".
            if (choice.kind == hvl::KIND_VALUE_CASE) return std::to_string(low);
            return std::to_string(low) + ".." + std::to_string(high);
        // Empty, not nothing, tells the caller the node is no case at all.
        default: return "";
    }
}

std::optional<DecodedValue> LeafValue(const hvl::DatabaseImage& image, const Node& leaf) {
    AnswerShape shape = AnswerShape::Unknown;
    switch (leaf.kind) {
        case hvl::KIND_LEAF_TEXT: shape = AnswerShape::Text; break;
        case hvl::KIND_LEAF_BYTES: shape = AnswerShape::Bytes; break;
        default:
            // Every integer leaf kind is decoded as numbers; any other kind, a computed leaf among
            // them, has no stored value.
            if (!hvl::IsIntegerLeafKind(leaf.kind)) return std::nullopt;
            shape = AnswerShape::Numbers;
            break;
    }
    const hvl::LeafRef ref{image.nodes[leaf.index].head, image.nodes[leaf.index].tail};
    uint32_t size = 0;
    // A first read with a zero-size buffer only asks for the size; any result but
    // RESULT_MORE_DATA, RESULT_OK included, means there is nothing to show.
    if (hvl::ReadLeaf(image, nullptr, 0, nullptr, &size, ref) != RESULT_MORE_DATA) return std::nullopt;
    // At least one byte is allocated so data() points at a real buffer even for an empty value;
    // the resize below cuts it back to the size actually written.
    std::vector<uint8_t> bytes(size == 0 ? 1 : size);
    if (hvl::ReadLeaf(image, nullptr, size, bytes.data(), &size, ref) != RESULT_OK) return std::nullopt;
    bytes.resize(size);
    return DecodeValue(shape, bytes);
}

}  // namespace hvldb
