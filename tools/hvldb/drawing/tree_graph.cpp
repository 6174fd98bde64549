// tree_graph.cpp - building the graph of an item's decision tree.
#include "tree_graph.h"

#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "image/image_graph.h"
#include "image_nodes.h"
#include "leaf_reach.h"
#include "partitions.h"
#include "printable_text.h"
#include "subtree_uses.h"
#include "value_text.h"
#include "verifier/image_verifier.h"

namespace hvldb {
namespace {

// Splits text at its newlines and drops the newline characters; a last line without a newline is
// kept, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Walks the image depth-first from each start and appends graph nodes and edges to graph_ in the
// order first reached. One builder serves every start of a drawing, so placed_ and edgeAt_ keep a
// node or edge reached from two starts from being drawn twice.
class GraphBuilder {
public:
    // An overview is told the whole drawing's graph, to see where it enters a subtree more than once.
    GraphBuilder(const hvl::DatabaseImage& image, const GraphOptions& options, TreeGraph& graph,
                 const TreeGraph* whole)
        : image_(image), options_(options), graph_(graph), overview_(whole != nullptr) {
        if (whole == nullptr) return;
        // Counts the edges of the whole drawing that lead into each node; Boxed treats a count
        // above one as a subtree entered from several parents. Without a whole drawing the map
        // stays empty.
        for (const DrawnEdge& edge : whole->edges) ++drawnParents_[edge.to];
    }

    void Add(uint32_t index, uint16_t key, uint32_t depth) {
        // A node already placed, including one reached again on a cycle, is drawn once; the
        // caller's Link has already added this parent's edge to it.
        if (placed_.contains(index)) return;
        // placed_ is set and the node pushed as Broken before any recursion. Later changes go
        // through graph_.nodes[placed_[index]] because recursive calls push more nodes and may
        // reallocate the vector, so a reference held across them would no longer point into it.
        placed_[index] = graph_.nodes.size();
        const auto finding = options_.findings.find(index);
        graph_.nodes.push_back(DrawnNode{index, DrawnRole::Broken, {}, !reach_.Holds(index, key), false, false, {},
                                         finding != options_.findings.end() ? finding->second : std::string(), {}});
        const auto node = NodeAt(image_, index);
        const std::string heading = "[" + std::to_string(index) + "] ";
        // An index outside the table, an unknown kind, a case or a mask spec reached as a target
        // stays Broken, with one line saying which.
        if (!node || !hvl::IsKnownKind(node->kind) || hvl::IsCaseKind(node->kind) ||
            node->kind == hvl::KIND_MASK_SPEC) {
            graph_.nodes[placed_[index]].lines = {heading + (node ? hvl::KindText(node->kind) + " where a walk cannot go"
                                                                  : std::string("outside the node table"))};
            return;
        }
        if (hvl::IsLeafKind(node->kind)) {
            // The reference is taken after this node's push and used before any other push, so it
            // still points into the vector.
            DrawnNode& drawn = graph_.nodes[placed_[index]];
            // A leaf with another key belongs to another item sharing the tree and is drawn only
            // as context.
            drawn.role = node->key() == key ? DrawnRole::Leaf : DrawnRole::OtherLeaf;
            drawn.lines = LeafLines(*node, heading, drawn.role == DrawnRole::OtherLeaf);
            return;
        }
        // Past kMaxWalkDepth the node is drawn but its children are not followed, which also
        // bounds the recursion.
        if (depth > hvl::kMaxWalkDepth) {
            graph_.nodes[placed_[index]].lines = {heading + "deeper than the walk follows"};
            return;
        }
        const bool selector = hvl::IsSelectorKind(node->kind);
        graph_.nodes[placed_[index]].role = selector ? DrawnRole::Selector : DrawnRole::Run;
        graph_.nodes[placed_[index]].lines = Heading(*node, heading);
        // place counts every step, including those left out or hidden, so a label "#3" names the
        // third child even when the first two are not drawn.
        uint32_t place = 0;
        uint32_t hidden = 0;
        for (const uint32_t step : StepsOf(image_, *node)) {
            ++place;
            uint32_t target = step;
            std::string label = "#" + std::to_string(place);
            // A selector's step is a case node: the edge goes to the case's operand and carries
            // the case's text, so case nodes are never drawn themselves. A step that is not a case
            // keeps its own index as target.
            if (selector) {
                const auto choice = NodeAt(image_, step);
                if (!choice || !hvl::IsCaseKind(choice->kind)) {
                    label = "not a case";
                } else {
                    target = choice->operand;
                    label = CaseLabel(*choice);
                }
            } else if (node->kind == hvl::KIND_GUARDED_SEQUENCE) {
                // A guard child labels its edge with what the sequence reads and the guard's key,
                // as in "... == 3".
                const auto guard = NodeAt(image_, step);
                if (guard && guard->kind == hvl::KIND_GUARD) {
                    label = ReadsOf(image_, *node) + " == " + std::to_string(guard->key());
                }
            }
            const bool holds = reach_.Holds(target, key);
            // With only set, a branch holding no leaf of key is dropped without being counted.
            if (options_.only && !holds) continue;
            const bool boxed = Boxed(target, key);
            // In an overview, a branch with no leaf of key that is too small to box is left out
            // and counted in hidden instead.
            if (overview_ && !holds && !boxed) {
                ++hidden;
                continue;
            }
            // The edge is added before the target, so a target that is already placed still gets
            // an edge from this parent. A boxed target gets one box node and nothing below it.
            Link(index, target, label);
            if (boxed) {
                AddBox(target, key);
            } else {
                Add(target, key, depth + 1);
            }
        }
        // Two such branches, for example, add "... 2 more without a leaf of" and the item's id to
        // this node's label.
        if (hidden > 0) {
            graph_.nodes[placed_[index]].lines.push_back("... " + std::to_string(hidden) + " more without a leaf of " +
                                                         HexId(key));
        }
    }

    // Runs after the graph is built and only sets flags. onPath and answers are ORed over all
    // traces. For stop, the last matching stop of the last trace that has one wins.
    void Highlight() {
        for (const WalkTrace& trace : options_.traces) {
            for (DrawnNode& node : graph_.nodes) {
                // A box stands for every node below it.
                const bool box = node.role == DrawnRole::Collapsed;
                // A Collapsed box takes the marks of any node in its subtree, as listed by
                // uses_.Below. A walk that answers or stops inside a box therefore shows on the
                // box.
                const auto stands = [&](uint32_t at) { return at == node.index || (box && uses_.Below(node.index).contains(at)); };
                node.onPath = node.onPath || trace.nodes.contains(node.index);
                node.answers = node.answers || (trace.answer && stands(*trace.answer));
                for (const auto& [at, why] : trace.stops) {
                    if (stands(at)) node.stop = why;
                }
            }
            for (DrawnEdge& edge : graph_.edges) edge.onPath = edge.onPath || trace.edges.contains({edge.from, edge.to});
        }
    }

private:
    // Whether an overview draws the subtree at target as one box: a subtree
    // (never a lone leaf) of at least kBoxedFrom nodes that holds no leaf of
    // key, or that the drawing enters from several parents.
    bool Boxed(uint32_t target, uint16_t key) {
        // Only an overview collapses subtrees; the full drawing never does.
        if (!overview_) return false;
        const auto node = NodeAt(image_, target);
        // With kBoxedFrom 5, a subtree of four nodes is never boxed: it is drawn in full if it
        // holds a leaf of key, and hidden otherwise.
        if (!node || hvl::IsLeafKind(node->kind) || uses_.Below(target).size() < kBoxedFrom) return false;
        // Boxed when the subtree holds no leaf of key, or when more than one edge of the full
        // drawing leads into it. A shared subtree then appears once as a box.
        return !reach_.Holds(target, key) || drawnParents_[target] > 1;
    }

    // Draws index as a single Collapsed node that sums up its subtree; no children are added.
    // Boxed has already found the node, which Heading reads.
    void AddBox(uint32_t index, uint16_t key) {
        if (placed_.contains(index)) return;
        placed_[index] = graph_.nodes.size();
        const auto node = NodeAt(image_, index);
        const std::set<uint32_t>& below = uses_.Below(index);
        std::size_t leaves = 0;
        std::size_t findings = 0;
        // Counts the leaves of key and the lint findings among the nodes below. For example, 12
        // nodes with one leaf give "12 nodes, 1 leaf of" followed by the item's id.
        for (const uint32_t at : below) {
            const auto inside = NodeAt(image_, at);
            if (inside && hvl::IsLeafKind(inside->kind) && inside->key() == key) ++leaves;
            if (options_.findings.contains(at)) ++findings;
        }
        DrawnNode box;
        box.index = index;
        box.role = DrawnRole::Collapsed;
        box.lines = Heading(*node, "[" + std::to_string(index) + "] ");
        box.faded = leaves == 0;
        // A subtree entered from more than one place says how many.
        if (uses_.Uses(index) > 1) box.lines.push_back("shared: " + std::to_string(uses_.Uses(index)) + " places lead here");
        box.lines.push_back(std::to_string(below.size()) + " nodes, " +
                            (leaves == 0 ? std::string("no leaf") : std::to_string(leaves) + (leaves == 1 ? " leaf" : " leaves")) +
                            " of " + HexId(key));
        if (findings > 0) {
            box.lines.push_back(std::to_string(findings) + " lint finding" + (findings == 1 ? "" : "s") + " inside");
        }
        graph_.nodes.push_back(std::move(box));
    }

    // Several cases of one selector that lead to the same node share an edge.
    void Link(uint32_t from, uint32_t to, const std::string& label) {
        // edgeAt_ maps each (from, to) pair to its position in graph_.edges, and try_emplace
        // inserts only a new pair. Cases 1 and 2 of one selector that both lead to node 40 give
        // one edge labelled "1, 2".
        const auto [at, fresh] = edgeAt_.try_emplace({from, to}, graph_.edges.size());
        if (fresh) {
            graph_.edges.push_back({from, to, label, false});
        } else {
            graph_.edges[at->second].label += ", " + label;
        }
    }

    // Selector and guarded-sequence headings get a second line naming what they read.
    std::vector<std::string> Heading(const Node& node, const std::string& heading) const {
        const std::string name = heading + hvl::KindText(node.kind);
        if (hvl::IsSelectorKind(node.kind)) return {name, "on " + ReadsOf(image_, node)};
        if (node.kind == hvl::KIND_GUARDED_SEQUENCE) return {name, "guards on " + ReadsOf(image_, node)};
        return {name};
    }

    std::string CaseLabel(const Node& node) const {
        const auto text = CaseText(image_, node);
        if (text) return *text;
        // A case whose text cannot be read is labelled by whether it is a string case or a range.
        return node.kind == hvl::KIND_STRING_CASE ? "<broken string>" : "<broken range>";
    }

    std::vector<std::string> LeafLines(const Node& node, const std::string& heading, bool other) const {
        std::vector<std::string> lines{heading + hvl::KindText(node.kind) + " " + HexId(node.key())};
        // A computed leaf has no stored value, so its count field is shown as the sub-kind.
        if (node.kind == hvl::KIND_LEAF_COMPUTED) {
            lines.push_back("computed, sub-kind " + std::to_string(node.count()));
            return lines;
        }
        const auto value = LeafValue(image_, node);
        if (!value) {
            lines.push_back("<outside its pool>");
            return lines;
        }
        // A 40-character summary, for example, keeps its first 32 characters and gains "...".
        if (other) {
            // Another item's leaf is context only: its value on one short line.
            constexpr std::size_t kShortValue = 32;
            std::string summary = SummarizeValue(*value);
            if (summary.size() > kShortValue) summary = summary.substr(0, kShortValue) + "...";
            lines.push_back(summary);
            return lines;
        }
        // The value as `hvldb query` prints it: texts, numbers, and bytes
        // with the commands they hold.
        std::ostringstream text;
        // The value is printed with an empty indent and split at newlines, so each printed line
        // becomes one label line.
        PrintValue(text, *value, "");
        for (std::string& line : SplitLines(text.str())) lines.push_back(std::move(line));
        return lines;
    }

    const hvl::DatabaseImage& image_;
    const GraphOptions& options_;
    TreeGraph& graph_;
    // Maps each image node drawn to its position in graph_.nodes.
    std::map<uint32_t, std::size_t> placed_;
    std::map<std::pair<uint32_t, uint32_t>, std::size_t> edgeAt_;
    // reach_ and uses_ are built from image_, which is declared before them and so is set first.
    LeafReach reach_{image_};
    bool overview_;
    std::map<uint32_t, std::size_t> drawnParents_;  // node -> edges leading to it in the whole drawing
    SubtreeUses uses_{image_};
};

// The whole drawing, or with whole an overview of it.
TreeGraph Build(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts, const std::string& title,
                const GraphOptions& options, const TreeGraph* whole) {
    TreeGraph graph;
    graph.title = title;
    graph.overview = whole != nullptr;
    GraphBuilder builder(image, options, graph, whole);
    // All starts share one builder, so a subtree reached from two starts is drawn once.
    for (const WalkStart& start : starts) builder.Add(start.node, start.key, 0);
    // A bundle's members are walked in order: each start says which it is.
    for (std::size_t m = 0; starts.size() > 1 && m < starts.size(); ++m) {
        for (DrawnNode& node : graph.nodes) {
            if (node.index == starts[m].node) node.lines.insert(node.lines.begin(), "member " + std::to_string(m));
        }
    }
    // Highlight comes last, once every node and edge it marks exists.
    builder.Highlight();
    return graph;
}

}  // namespace

TreeGraph BuildTreeGraph(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                         const std::string& title, const GraphOptions& options) {
    // The full drawing is always built first. Its node count decides whether an overview is
    // needed, and its edges give the overview its parent counts.
    TreeGraph graph = Build(image, starts, title, options, nullptr);
    graph.fullNodes = graph.nodes.size();
    // With the default overviewAbove of 100, a 100-node tree is returned in full and a 101-node
    // tree as an overview.
    if (!options.overview || graph.fullNodes <= options.overviewAbove) return graph;
    TreeGraph overview = Build(image, starts, title, options, &graph);
    overview.fullNodes = graph.fullNodes;
    // The overview's title gains a line comparing its own node count with the full drawing's.
    overview.title += "\noverview: " + std::to_string(overview.nodes.size()) + " of the tree's " +
                      std::to_string(graph.fullNodes) + " nodes, the paths to its leaves";
    return overview;
}

// Only Collapsed nodes change; when link is empty, node.link stays as it was.
void NameCollapsedSubtrees(TreeGraph& graph, uint16_t item, const std::function<std::string(uint32_t)>& link) {
    for (DrawnNode& node : graph.nodes) {
        if (node.role != DrawnRole::Collapsed) continue;
        node.lines.push_back("hvldb explain " + HexId(item) + " --node " + std::to_string(node.index));
        if (link) node.link = link(node.index);
    }
}

}  // namespace hvldb
