// compute_leaf.cpp - which computed value a LeafComputed leaf asks for.
#include "engine/commands/compute_leaf.h"

#include <cassert>

#include "engine/commands/computed_commands.h"
#include "image/image_graph.h"

namespace hvl {

// Picks one of seven builders by the leaf's sub-kind and returns that builder's result unchanged;
// only the silent block also receives the image and the call context.
int32_t ComputeLeafValue(const DatabaseImage& image, uint16_t subKind, const RequestRecord* request,
                         uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded, CallContext* call) {
    // A sub-kind outside the seven gives RESULT_NO_VALUE before the cast, so the switch only ever
    // sees a named kind and sizeNeeded is left unwritten.
    if (!IsComputedKind(subKind)) return RESULT_NO_VALUE;
    switch (static_cast<ComputedKind>(subKind)) {
        case ComputedKind::PaperFormat:
            return ComputePaperFormat(request, bufferSize, buffer, sizeNeeded);
        case ComputedKind::MarginTable:
            return ComputePaperMarginTable(request, bufferSize, buffer, sizeNeeded);
        case ComputedKind::MarginTableFromMargins:
            return ComputeMarginSizeTable(request, bufferSize, buffer, sizeNeeded);
        case ComputedKind::LengthFigure:
            return ComputeLengthFigure(request, bufferSize, buffer, sizeNeeded);
        case ComputedKind::ClockBlock:
            // The clock block needs no request: its bytes come from the constant block and the
            // local time.
            return ComputeClockBlock(bufferSize, buffer, sizeNeeded);
        case ComputedKind::FlagCommand:
            return ComputeFlagCommand(request, bufferSize, buffer, sizeNeeded);
        case ComputedKind::SilentBlock:
        default:
            // IsComputedKind admits the seven kinds only, so this is the last.
            assert(subKind == static_cast<uint16_t>(ComputedKind::SilentBlock));
            return ComputeSilentBlock(image, request, bufferSize, buffer, sizeNeeded, call);
    }
}

}  // namespace hvl
