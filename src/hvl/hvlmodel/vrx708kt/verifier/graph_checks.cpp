// graph_checks.cpp - the node graph as a whole, followed the way the graph
// module says a node leads on: which item owns each node, no cycle and no
// nesting deeper than the walk follows, every node reachable, every keyed
// leaf inside its own item's tree.
#include <algorithm>
#include <map>

#include "image/image_graph.h"
#include "verifier/verifier_checks.h"

namespace hvl::verify {
namespace {

// Marks every node that any link leads to from starts, the starts included.
std::vector<bool> Reach(const DatabaseImage& image, const std::vector<uint32_t>& starts) {
    std::vector<bool> seen(image.nodeCount, false);
    std::vector<uint32_t> stack;
    const auto mark = [&](uint32_t n) {
        if (n < image.nodeCount && !seen[n]) {
            seen[n] = true;
            stack.push_back(n);
        }
    };
    for (const uint32_t s : starts) mark(s);
    while (!stack.empty()) {
        const uint32_t n = stack.back();
        stack.pop_back();
        ForEachLink(image, image.nodes[n], [&](uint32_t next, NodeLink) { mark(next); });
    }
    return seen;
}

// Where walks start: every item root and every bundle member.
std::vector<uint32_t> WalkStarts(const DatabaseImage& image) {
    std::vector<uint32_t> starts(image.itemRoots, image.itemRoots + image.itemCount);
    if (image.bundles.members != nullptr) {
        starts.insert(starts.end(), image.bundles.members, image.bundles.members + image.bundles.memberCount);
    }
    return starts;
}

std::vector<uint32_t> Descents(const DatabaseImage& image, uint32_t n) {
    std::vector<uint32_t> next;
    ForEachDescent(image, image.nodes[n], [&](uint32_t index) { next.push_back(index); });
    return next;
}

}  // namespace

void FindOwners(VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    ctx.owner.assign(image.nodeCount, kNoItem);
    for (uint32_t i = 0; i < image.itemCount; ++i) {
        const auto reached = Reach(image, {image.itemRoots[i]});
        for (uint32_t n = 0; n < image.nodeCount; ++n) {
            if (reached[n] && ctx.owner[n] == kNoItem) ctx.owner[n] = image.itemIds[i];
        }
    }
}

// Depth-first over the walk's descents without recursion, so that a long or
// cyclic corrupt chain cannot exhaust the stack. depth[n] is the number of
// nested walk levels below and including n.
void CheckAcyclicAndDepth(VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(image.nodeCount, kNew);
    std::vector<uint32_t> depth(image.nodeCount, 1);
    struct Frame {
        uint32_t node;
        std::vector<uint32_t> next;
        std::size_t at;
    };
    std::vector<Frame> stack;
    for (uint32_t start = 0; start < image.nodeCount; ++start) {
        if (state[start] != kNew) continue;
        state[start] = kOpen;
        stack.push_back(Frame{start, Descents(image, start), 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.at == top.next.size()) {
                state[top.node] = kDone;
                for (const uint32_t e : top.next) depth[top.node] = std::max(depth[top.node], depth[e] + 1);
                stack.pop_back();
                continue;
            }
            const uint32_t next = top.next[top.at++];
            if (state[next] == kOpen) {
                Report(ctx, AtNode(top.node), "a walk back to node " + std::to_string(next) + ", which encloses it",
                       "an acyclic graph");
            } else if (state[next] == kNew) {
                state[next] = kOpen;
                stack.push_back(Frame{next, Descents(image, next), 0});
            }
        }
    }
    uint32_t deepest = 0;
    for (const uint32_t s : WalkStarts(image)) {
        if (!InNodes(ctx, s)) continue;
        deepest = std::max(deepest, depth[s]);
        // The walk starts at level 0 and refuses a level above kMaxWalkDepth.
        if (depth[s] > kMaxWalkDepth + 1) {
            Report(ctx, AtNode(s), "a chain of " + std::to_string(depth[s]) + " nested nodes",
                   "at most " + std::to_string(kMaxWalkDepth + 1) + ", the deepest nesting the walk follows");
        }
    }
    ctx.out.figures.maxDepth = deepest;
}

void CheckReachability(VerifierContext& ctx) {
    const auto reached = Reach(ctx.image, WalkStarts(ctx.image));
    for (uint32_t n = 0; n < ctx.image.nodeCount; ++n) {
        if (!reached[n]) {
            Report(ctx, AtNode(n), "a node that no item root or bundle member reaches", "every node reachable");
        }
    }
}

void CheckLeafKeys(VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    std::map<uint32_t, std::vector<bool>> reachedFrom;  // by root node
    for (uint32_t n = 0; n < image.nodeCount; ++n) {
        if (!IsLeafKind(KindAt(ctx, n))) continue;
        const uint16_t key = KeyOf(image.nodes[n].tail);
        if (key == 0) continue;
        bool indexed = false;
        bool reached = false;
        for (uint32_t i = 0; i < image.itemCount && !reached; ++i) {
            if (image.itemIds[i] != key) continue;
            indexed = true;
            const uint32_t root = image.itemRoots[i];
            if (!InNodes(ctx, root)) continue;
            auto found = reachedFrom.find(root);
            if (found == reachedFrom.end()) found = reachedFrom.emplace(root, Reach(image, {root})).first;
            reached = found->second[n];
        }
        if (!indexed) {
            Report(ctx, AtNode(n), "leaf key " + Hex(key) + ", which is not in the item index",
                   "every leaf key other than 0 indexed");
        } else if (!reached) {
            Report(ctx, AtNode(n), "a leaf of item " + Hex(key) + " outside that item's tree",
                   "the leaf reachable from the root of item " + Hex(key));
        }
    }
}

}  // namespace hvl::verify
