// image_nodes.h - reading the node graph of a database image the way the
// tree walk does: which nodes a node leads to, what a selector tests, and
// what a leaf stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "value_decoder.h"

namespace hvldb {

struct Node {
    uint32_t index = 0;
    uint8_t kind = 0;
    uint32_t operand = 0;
    uint32_t tail = 0;
    uint16_t count() const { return hvl::CountOf(tail); }
    uint16_t key() const { return hvl::KeyOf(tail); }
    hvl::NodeEntry entry() const { return {hvl::MakeHead(kind, operand), tail}; }
};

// The node at index, or nothing when index is outside the node table.
std::optional<Node> NodeAt(const hvl::DatabaseImage& image, uint32_t index);

// The nodes a node's walk steps through, in image order: the children of a
// sequence or guard, the cases of a selector (not a masked switch's
// MaskSpec), the target of a case (not a StringCase's text). Indices outside
// the table are left out.
std::vector<uint32_t> StepsOf(const hvl::DatabaseImage& image, const Node& node);

// What a selector or guarded sequence reads, as people say it: "s52",
// "s79&0x800000", "string 0", "printer data 3", "country". Empty for others.
std::string ReadsOf(const hvl::DatabaseImage& image, const Node& node);

// The bytes of a StringCase's string, or nothing when its node is broken.
std::optional<std::string> CaseString(const hvl::DatabaseImage& image, const Node& stringCase);

// What a case takes, as people write it: "12", "1..5", a quoted string, or
// "default". Nothing for a broken case; empty for a node that is no case.
std::optional<std::string> CaseText(const hvl::DatabaseImage& image, const Node& choice);

// A pool leaf's stored value, decoded as the library delivers it; a
// computed leaf has none (nothing is returned).
std::optional<DecodedValue> LeafValue(const hvl::DatabaseImage& image, const Node& leaf);

}  // namespace hvldb
