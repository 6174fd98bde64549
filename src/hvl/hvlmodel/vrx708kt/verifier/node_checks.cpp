// node_checks.cpp - each node on its own: the pool slice of a leaf, the run
// of a sequence or selector and the kinds in it, the target of a case, and
// the tail fields that a kind gives a meaning.
#include "image/image_graph.h"
#include "verifier/verifier_checks.h"

namespace hvl::verify {
namespace {

// "children 3 to 9": the nodes of a run, which may reach past the table.
std::string RunText(const char* what, const NodeRun& run) {
    return std::string(what) + " " + std::to_string(run.first) + " to " +
           std::to_string(static_cast<uint64_t>(run.first) + run.count - 1);
}

// " of kind LeafInt16" for a node inside the table, " beyond the node table" for one outside.
std::string KindOrBeyond(const VerifierContext& ctx, uint32_t node) {
    // InNodes is tested first, so KindAt reads the node table only for an index inside it.
    return InNodes(ctx, node) ? " of kind " + KindText(KindAt(ctx, node)) : std::string(" beyond the node table");
}

// A linear scan of the item index. Only the printer-data selector check in CheckNode uses it, to
// see whether a given item id is present.
bool IndexHolds(const DatabaseImage& image, uint16_t id) {
    for (uint32_t i = 0; i < image.itemCount; ++i) {
        if (image.itemIds[i] == id) return true;
    }
    return false;
}

// The slice's start comes from the head's operand and its length from the tail's count. A missing
// pool and a slice past the pool's count get separate messages.
void CheckPoolSlice(VerifierContext& ctx, uint32_t n, uint32_t poolCount, const void* pool, const char* poolName) {
    const NodeEntry node = ctx.image.nodes[n];
    const uint32_t first = OperandOf(node.head);
    const uint32_t count = CountOf(node.tail);
    if (pool == nullptr) {
        Report(ctx, AtNode(n), std::string("no ") + poolName, std::string("a ") + poolName + " for its elements");
    } else if (!SliceFits(first, count, poolCount)) {
        Report(ctx, AtNode(n), "elements " + std::to_string(first) + " + " + std::to_string(count),
               "a slice within the " + std::to_string(poolCount) + " elements of " + poolName);
    }
}

// A stored leaf's elements lie in the pool of its kind.
void CheckLeafSlice(VerifierContext& ctx, uint32_t n, LeafPool pool) {
    // Picks the pool and its count for the leaf's LeafPool and hands both to CheckPoolSlice. The
    // pool's name is passed along only for the message.
    const DatabaseImage& image = ctx.image;
    switch (pool) {
        case LeafPool::Bytes: CheckPoolSlice(ctx, n, image.byteCount, image.bytePool, "bytePool"); break;
        case LeafPool::Int16: CheckPoolSlice(ctx, n, image.int16Count, image.int16Pool, "int16Pool"); break;
        case LeafPool::Int32: CheckPoolSlice(ctx, n, image.int32Count, image.int32Pool, "int32Pool"); break;
    }
}

// A text leaf is checked twice: first like any byte leaf, and then for a zero as the last byte its
// count covers. For example, first 4 and count 3 need bytePool[6] to be 0.
void CheckText(VerifierContext& ctx, uint32_t n) {
    const DatabaseImage& image = ctx.image;
    CheckLeafSlice(ctx, n, PoolOf(KIND_LEAF_TEXT));
    const uint32_t first = OperandOf(image.nodes[n].head);
    const uint32_t count = CountOf(image.nodes[n].tail);
    // The byte is read only when the pool exists and the slice fits, so first + count - 1 stays
    // inside the pool. A count of 0 leaves no room for the NUL and is reported as missing it.
    if (image.bytePool != nullptr && SliceFits(first, count, image.byteCount) &&
        (count == 0 || image.bytePool[first + count - 1] != 0)) {
        Report(ctx, AtNode(n), "a text without its terminating NUL", "the NUL stored as the last of its count");
    }
}

// A run child: anything the walk evaluates, but no case or MaskSpec, and a
// Guard only directly under a GuardedSequence.
void CheckChildren(VerifierContext& ctx, uint32_t n) {
    NodeRun run;
    // A false from RunOf ends the check without a report.
    if (!RunOf(ctx.image, ctx.image.nodes[n], &run)) return;
    // The whole run is checked against the node table before the loop, so KindAt never reads past
    // the table for a child.
    if (!SliceFits(run.first, run.count, ctx.image.nodeCount)) {
        Report(ctx, AtNode(n), RunText("children", run), "a run" + BelowNodeCount(ctx));
        return;
    }
    for (uint32_t i = 0; i < run.count; ++i) {
        const uint32_t child = run.first + i;
        const uint8_t kind = KindAt(ctx, child);
        if (IsCaseKind(kind) || kind == KIND_MASK_SPEC) {
            Report(ctx, AtNode(n), "child " + std::to_string(child) + " of kind " + KindText(kind),
                   "a leaf, run or selector as a child");
        } else if (kind == KIND_GUARD && KindAt(ctx, n) != KIND_GUARDED_SEQUENCE) {
            Report(ctx, AtNode(n), "child " + std::to_string(child) + " of kind Guard",
                   "Guards only under a GuardedSequence");
        }
    }
}

// The cases of a selector: of the kinds it takes, a DefaultCase only last.
void CheckCases(VerifierContext& ctx, uint32_t n) {
    NodeRun run;
    if (!RunOf(ctx.image, ctx.image.nodes[n], &run)) return;
    if (!SliceFits(run.first, run.count, ctx.image.nodeCount)) {
        Report(ctx, AtNode(n), RunText("cases", run), "a run" + BelowNodeCount(ctx));
        return;
    }
    // The selector's kind fixes which case kinds its run may hold. SelectorTakesCase and
    // CasesTakenText both read it.
    const uint8_t selector = KindAt(ctx, n);
    for (uint32_t i = 0; i < run.count; ++i) {
        const uint32_t c = run.first + i;
        const uint8_t kind = KindAt(ctx, c);
        if (!SelectorTakesCase(selector, kind)) {
            Report(ctx, AtNode(n), "case " + std::to_string(c) + " of kind " + KindText(kind), CasesTakenText(selector));
        } else if (kind == KIND_DEFAULT_CASE && i + 1 != run.count) {
            Report(ctx, AtNode(n), "DefaultCase " + std::to_string(c) + " at position " + std::to_string(i) + " of " +
                                 std::to_string(run.count),
                   "a DefaultCase only as the last case");
        }
    }
}

// The case's head operand names the node the case leads to. That node must lie in the table and be
// a kind that StartsAWalk accepts.
void CheckTarget(VerifierContext& ctx, uint32_t n) {
    const uint32_t target = OperandOf(ctx.image.nodes[n].head);
    if (!InNodes(ctx, target)) {
        Report(ctx, AtNode(n), "target " + std::to_string(target), "a node" + BelowNodeCount(ctx));
    } else if (!StartsAWalk(KindAt(ctx, target))) {
        Report(ctx, AtNode(n), "target " + std::to_string(target) + " of kind " + KindText(KindAt(ctx, target)),
               "a leaf, run or selector as a target");
    }
}

// A StringCase's text: a LeafBytes node whose slice lies in stringPool.
void CheckCaseString(VerifierContext& ctx, uint32_t n) {
    // The StringCase's tail names the node holding its text. That node's slice is measured against
    // stringPool rather than bytePool, and the early return keeps nodes[s] from being read outside
    // the table.
    const DatabaseImage& image = ctx.image;
    const uint32_t s = image.nodes[n].tail;
    if (!InNodes(ctx, s) || KindAt(ctx, s) != KIND_LEAF_BYTES) {
        Report(ctx, AtNode(n), "string node " + std::to_string(s) + KindOrBeyond(ctx, s),
               "a LeafBytes node holding the case string");
        return;
    }
    const uint32_t first = OperandOf(image.nodes[s].head);
    const uint32_t count = CountOf(image.nodes[s].tail);
    // A missing stringPool and an out-of-range slice get the same message, which states the
    // stringCount.
    if (image.stringPool == nullptr || !SliceFits(first, count, image.stringCount)) {
        Report(ctx, AtNode(n), "string bytes " + std::to_string(first) + " + " + std::to_string(count),
               "a slice within the " + std::to_string(image.stringCount) + " bytes of stringPool");
    }
}

// The cases are checked only when MaskSpecOf succeeds. Otherwise the operand is reported, and
// KindOrBeyond keeps that report from reading outside the table.
void CheckMaskedSwitch(VerifierContext& ctx, uint32_t n) {
    NodeEntry mask{};
    if (MaskSpecOf(ctx.image, ctx.image.nodes[n], &mask)) {
        CheckCases(ctx, n);
        return;
    }
    const uint32_t operand = OperandOf(ctx.image.nodes[n].head);
    Report(ctx, AtNode(n), "operand " + std::to_string(operand) + KindOrBeyond(ctx, operand), "a MaskSpec node");
}

}  // namespace

bool StartsAWalk(uint8_t kind) { return !IsCaseKind(kind) && kind != KIND_MASK_SPEC && kind != KIND_GUARD; }

// Must run before CheckNode. A MaskSpec not gathered here is reported as unnamed, and a LeafBytes
// gathered here skips the bytePool check. Without this pass, every MaskSpec would be reported and
// a StringCase's text would be measured against the wrong pool.
void FindMasksAndCaseStrings(VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    if (image.nodes == nullptr) return;
    for (uint32_t n = 0; n < image.nodeCount; ++n) {
        const NodeEntry node = image.nodes[n];
        NodeEntry mask{};
        // The set records the operand, that is, the MaskSpec index, and not the switch's own
        // index.
        if (NodeKindOf(node.head) == KIND_MASKED_SETTING_SWITCH && MaskSpecOf(image, node, &mask)) {
            ctx.namedMasks.insert(OperandOf(node.head));
        }
        // InNodes guards KindAt, so a tail past the table is not recorded here. CheckCaseString
        // reports such a tail later.
        if (NodeKindOf(node.head) == KIND_STRING_CASE && InNodes(ctx, node.tail) &&
            KindAt(ctx, node.tail) == KIND_LEAF_BYTES) {
            ctx.caseStrings.insert(node.tail);
        }
    }
}

void CheckNode(VerifierContext& ctx, uint32_t n) {
    const DatabaseImage& image = ctx.image;
    // n is taken to be inside the node table, since KindAt and nodes[n] read it unchecked.
    const uint8_t kind = KindAt(ctx, n);
    const uint32_t tail = image.nodes[n].tail;
    switch (kind) {
        case KIND_LEAF_TEXT:
            CheckText(ctx, n);
            break;
        case KIND_LEAF_BYTES:
        case KIND_LEAF_INT8:
        case KIND_LEAF_UINT8:
        case KIND_LEAF_INT32:
        case KIND_LEAF_INT16:
        case KIND_LEAF_UINT16:
            // A StringCase's text lies in stringPool, checked with its case.
            if (!ctx.caseStrings.contains(n)) CheckLeafSlice(ctx, n, PoolOf(kind));
            break;
        case KIND_LEAF_COMPUTED:
            // For a computed leaf, the tail's count field carries the sub-kind, which must lie in
            // the computed range.
            if (!IsComputedKind(CountOf(tail))) {
                Report(ctx, AtNode(n), "sub-kind " + std::to_string(CountOf(tail)),
                       "a computed sub-kind from " + std::to_string(kFirstComputedKind) + " to " +
                           std::to_string(kLastComputedKind));
            }
            break;
        case KIND_SEQUENCE:
        case KIND_GUARDED_SEQUENCE:
        case KIND_GUARD:
            CheckChildren(ctx, n);
            break;
        case KIND_COUNTRY_SWITCH:
            // A wrong source key is reported, and the cases are still checked after it.
            if (KeyOf(tail) != kCountrySourceKey) {
                Report(ctx, AtNode(n), "source key " + Hex(KeyOf(tail)),
                       "the country-code source " + Hex(kCountrySourceKey));
            }
            CheckCases(ctx, n);
            break;
        case KIND_PRINTER_DATA_SWITCH:
            // The value-name item must be somewhere in the item index. The cases are checked
            // whether or not it is found.
            if (!IndexHolds(image, kValueNameItem)) {
                Report(ctx, AtNode(n), "no item " + Hex(kValueNameItem) + " in the index",
                       "the value-name item for a printer-data selector");
            }
            CheckCases(ctx, n);
            break;
        case KIND_SETTING_SWITCH:
        case KIND_STRING_SWITCH:
            CheckCases(ctx, n);
            break;
        case KIND_MASKED_SETTING_SWITCH:
            CheckMaskedSwitch(ctx, n);
            break;
        case KIND_MASK_SPEC:
            // The check relies on namedMasks having been filled by FindMasksAndCaseStrings.
            if (!ctx.namedMasks.contains(n)) {
                Report(ctx, AtNode(n), "a MaskSpec that no MaskedSettingSwitch names",
                       "a MaskSpec only behind its MaskedSettingSwitch");
            }
            break;
        case KIND_VALUE_CASE:
        case KIND_DEFAULT_CASE:
            CheckTarget(ctx, n);
            break;
        case KIND_STRING_CASE:
            CheckTarget(ctx, n);
            CheckCaseString(ctx, n);
            break;
        case KIND_RANGE_CASE:
            CheckTarget(ctx, n);
            // The tail is an index into int32Pool where two bounds follow one another. For
            // example, a tail of 6 needs elements 6 and 7 within int32Count.
            if (image.int32Pool == nullptr || !SliceFits(tail, 2, image.int32Count)) {
                Report(ctx, AtNode(n), "bounds at int32Pool " + std::to_string(tail),
                       "two bounds within the " + std::to_string(image.int32Count) + " elements of int32Pool");
            }
            break;
        default:
            // Any other kind is unknown. The message states the expected span from the LeafBytes
            // kind to the RangeCase kind.
            Report(ctx, AtNode(n), "kind " + std::to_string(kind),
                   "a node kind from " + std::to_string(KIND_LEAF_BYTES) + " to " + std::to_string(KIND_RANGE_CASE));
            break;
    }
}

}  // namespace hvl::verify
