// verifier_checks.h - what the verifier's checks share: the image under
// check, what has been found so far, the one way a problem is reported, and
// the checks themselves, one file per job (graph, nodes, side tables).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "verifier/image_verifier.h"

namespace hvl::verify {

// The image under check and what the checks learn on the way.
struct VerifierContext {
    const DatabaseImage& image;
    ImageVerification out;
    std::vector<uint32_t> owner;    // by node: the item whose tree first reaches it, or kNoItem
    std::set<uint32_t> namedMasks;  // MaskSpecs that a MaskedSettingSwitch names
    std::set<uint32_t> caseStrings; // LeafBytes nodes holding a StringCase's text (in stringPool)
    bool verdictOnly = false;       // ImagePasses: the first problem is kept, unworded, and ends the run
};

// Where a problem lies: a node (reported with its item and kind, and an
// optional detail after it) or, for kNoNode, a table entry named by subject.
struct ProblemSite {
    uint32_t node = kNoNode;
    std::string subject;
    uint32_t choiceList = kNoRow;    // for a problem of a static choice list
    uint32_t layoutKeyRow = kNoRow;  // for a problem of a layout key row
};

inline ProblemSite AtNode(uint32_t node) { return ProblemSite{node, {}, kNoRow, kNoRow}; }

// Every problem is reported here: where it lies, what was found and what was expected.
void Report(VerifierContext& ctx, const ProblemSite& site, const std::string& found, const std::string& expected);

// "0x0004": an item id or key as the reports write it.
std::string Hex(uint32_t value, int width = 4);

// The kind of a node inside the node table.
inline uint8_t KindAt(const VerifierContext& ctx, uint32_t node) { return NodeKindOf(ctx.image.nodes[node].head); }
inline bool InNodes(const VerifierContext& ctx, uint32_t node) { return node < ctx.image.nodeCount; }

// " below the node count 19": the expectation of every node index.
inline std::string BelowNodeCount(const VerifierContext& ctx) {
    return " below the node count " + std::to_string(ctx.image.nodeCount);
}

// Kinds that a walk may start at or step into: anything but a case, a
// MaskSpec or a Guard (unknown kinds are reported by the node checks).
bool StartsAWalk(uint8_t kind);

// Side tables: every table with a count has elements, and the node table and
// the item index are not empty; false when the node checks cannot run.
[[nodiscard]] bool CheckTables(VerifierContext& ctx);
void CheckItemIndex(VerifierContext& ctx);
void CheckChoiceLists(VerifierContext& ctx);
void CheckBundles(VerifierContext& ctx);
void CheckLayout(VerifierContext& ctx);

// Graph: which item owns each node, no cycle or nesting deeper than the walk
// follows, every node reachable, every keyed leaf inside its item's tree.
void FindOwners(VerifierContext& ctx);
void CheckAcyclicAndDepth(VerifierContext& ctx);
void CheckReachability(VerifierContext& ctx);
void CheckLeafKeys(VerifierContext& ctx);

// Nodes: each node's operand, tail and pool slice for its kind, and the kinds
// of the nodes it names.
void FindMasksAndCaseStrings(VerifierContext& ctx);
void CheckNode(VerifierContext& ctx, uint32_t node);

}  // namespace hvl::verify
