// image_verifier.cpp - the verifier's entry: measure the image, then run the
// checks in the order that lets each rely on the ones before.
#include "verifier/image_verifier.h"

#include "image/image_graph.h"
#include "verifier/verifier_checks.h"

namespace hvl {
namespace {

void Measure(verify::VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    ImageFigures& f = ctx.out.figures;
    f.nodeCount = image.nodeCount;
    f.itemCount = image.itemCount;
    f.int32Count = image.int32Count;
    f.int16Count = image.int16Count;
    f.byteCount = image.byteCount;
    f.stringCount = image.stringCount;
    f.choiceListCount = image.choiceLists.listCount;
    f.choiceValueCount = image.choiceLists.valueCount;
    f.bundleCount = image.bundles.bundleCount;
    f.bundleMemberCount = image.bundles.memberCount;
    f.layoutKeyCount = image.layout.keyCount;
    f.layoutRecordCounts = {image.layout.recordACount, image.layout.recordBCount, image.layout.recordCCount,
                            image.layout.recordDCount};
    if (image.nodes == nullptr) return;
    for (uint32_t n = 0; n < image.nodeCount; ++n) {
        const uint8_t kind = verify::KindAt(ctx, n);
        ++f.nodesByKind[IsKnownKind(kind) ? kind : 0];
    }
    f.stringNodes = static_cast<uint32_t>(ctx.caseStrings.size());
}

}  // namespace

std::string KindText(uint8_t kind) {
    const char* name = NodeKindName(kind);
    return name != nullptr ? name : "kind " + std::to_string(kind);
}

ImageVerification VerifyImage(const DatabaseImage& image) {
    verify::VerifierContext ctx{image, {}, {}, {}, {}};
    verify::FindMasksAndCaseStrings(ctx);
    Measure(ctx);
    if (!verify::CheckTables(ctx)) return std::move(ctx.out);
    verify::CheckItemIndex(ctx);
    verify::FindOwners(ctx);
    for (uint32_t n = 0; n < image.nodeCount; ++n) verify::CheckNode(ctx, n);
    verify::CheckAcyclicAndDepth(ctx);
    verify::CheckReachability(ctx);
    verify::CheckLeafKeys(ctx);
    verify::CheckChoiceLists(ctx);
    verify::CheckBundles(ctx);
    verify::CheckLayout(ctx);
    return std::move(ctx.out);
}

}  // namespace hvl
