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

// The checks in the order that lets each rely on the ones before; a
// verdict-only run ends after the first check that reports a problem.
void RunChecks(verify::VerifierContext& ctx) {
    const auto decided = [&ctx] { return ctx.verdictOnly && !ctx.out.problems.empty(); };
    verify::FindMasksAndCaseStrings(ctx);
    Measure(ctx);
    if (!verify::CheckTables(ctx) || decided()) return;
    verify::CheckItemIndex(ctx);
    if (decided()) return;
    verify::FindOwners(ctx);
    for (uint32_t n = 0; n < ctx.image.nodeCount; ++n) {
        verify::CheckNode(ctx, n);
        if (decided()) return;
    }
    for (void (*check)(verify::VerifierContext&) :
         {verify::CheckAcyclicAndDepth, verify::CheckReachability, verify::CheckLeafKeys, verify::CheckChoiceLists,
          verify::CheckBundles, verify::CheckLayout}) {
        check(ctx);
        if (decided()) return;
    }
}

}  // namespace

std::string KindText(uint8_t kind) {
    const char* name = NodeKindName(kind);
    return name != nullptr ? name : "kind " + std::to_string(kind);
}

ImageVerification VerifyImage(const DatabaseImage& image) {
    verify::VerifierContext ctx{image, {}, {}, {}, {}, false};
    RunChecks(ctx);
    return std::move(ctx.out);
}

bool ImagePasses(const DatabaseImage& image) {
    verify::VerifierContext ctx{image, {}, {}, {}, {}, true};
    RunChecks(ctx);
    return ctx.out.problems.empty();
}

}  // namespace hvl
