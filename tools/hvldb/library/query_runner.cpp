// query_runner.cpp - the two-call protocol over the public entry points.
#include "query_runner.h"

#include "engine/item_lookup.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "printable_text.h"

namespace hvldb {
namespace {

AnswerShape ShapeOfLeaf(hvl::LeafRef leaf) {
    switch (hvl::NodeKindOf(leaf.head)) {
        case hvl::KIND_LEAF_TEXT: return AnswerShape::Text;
        case hvl::KIND_LEAF_BYTES: return AnswerShape::Bytes;
        case hvl::KIND_LEAF_COMPUTED:
            // The margin tables and the length figure are figures; the others printer commands.
            switch (static_cast<hvl::ComputedKind>(hvl::CountOf(leaf.tail))) {
                case hvl::ComputedKind::MarginTable:
                case hvl::ComputedKind::MarginTableFromMargins:
                case hvl::ComputedKind::LengthFigure: return AnswerShape::Numbers;
                default: return AnswerShape::Bytes;
            }
        default:
            return hvl::IsIntegerLeafKind(hvl::NodeKindOf(leaf.head)) ? AnswerShape::Numbers : AnswerShape::Unknown;
    }
}

}  // namespace

AnswerShape ShapeOf(const PartitionInfo& partition, uint16_t id, const RequestRecord& request) {
    if (IsDrv(partition)) {
        switch (hvl::DrvRouteOf(id)) {
            case hvl::DrvRoute::DatabaseList:
            case hvl::DrvRoute::StaticList: return AnswerShape::Choices;
            case hvl::DrvRoute::Bundle: return AnswerShape::Bytes;
            case hvl::DrvRoute::Layout: return AnswerShape::Layout;
            case hvl::DrvRoute::Plain: break;
        }
    }
    hvl::LeafRef leaf{};
    if (hvl::LookupItem(hvl::BuiltinImage(), id, &request, &leaf) != RESULT_OK) return AnswerShape::Unknown;
    return ShapeOfLeaf(leaf);
}

Answer RunQuery(const PartitionInfo& partition, uint16_t id, const RequestRecord& request, const EntryPoints& via) {
    const AccessFunction access = AccessOf(via, partition);
    Answer answer;
    answer.shape = ShapeOf(partition, id, request);
    uint32_t size = 0;
    answer.result = access(id, &request, 0, nullptr, &size);
    if (answer.result != RESULT_MORE_DATA) return answer;
    answer.size = size;
    if (size > kLargestAnswerBytes) {
        answer.sizeTooLarge = true;
        return answer;
    }
    // Words that an answer leaves unwritten (the tail of the layout block,
    // unused words of a choice entry) then read as zero, not as noise.
    // An empty value still needs a buffer: a null one only asks for the size.
    answer.bytes.assign(size == 0 ? 1 : size, 0);
    uint32_t delivered = size;
    answer.result = access(id, &request, size, answer.bytes.data(), &delivered);
    if (answer.result == RESULT_OK) {
        answer.size = delivered;
        answer.bytes.resize(delivered < size ? delivered : size);
    } else {
        answer.bytes.clear();
    }
    return answer;
}

std::optional<std::string> ProtocolFault(const Answer& answer, const EntryPoints& via) {
    if (!answer.sizeTooLarge) return std::nullopt;
    const std::string library =
        &via == &BuiltinEntryPoints() ? via.origin : "the library " + PrintableText(via.origin);
    return library + " reported a size of " + std::to_string(answer.size) +
           " bytes, above the " + std::to_string(kLargestAnswerBytes) +
           " bytes of the largest answer an image can carry: the library breaks the size protocol";
}

}  // namespace hvldb
