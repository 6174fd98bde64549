// tree_graph.h - an item's decision tree as a graph to draw: one graph node
// per image node, selectors and runs with what they test, leaves with their
// values, the cases on the edges. Plain data, so that it is built and tested
// without the drawing library.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "walk_start.h"
#include "walk_trace.h"

namespace hvldb {

enum class DrawnRole : uint8_t {
    Selector,   // chooses a case by a setting, string, printer data or the country
    Run,        // Sequence, GuardedSequence or Guard: children tried in turn
    Leaf,       // a leaf of the item drawn
    OtherLeaf,  // a leaf of another item sharing the tree
    Collapsed,  // an overview's box for a subtree drawn on its own
    Broken,     // outside the node table, too deep, or of no known kind
};

struct DrawnNode {
    uint32_t index = 0;               // the image node; one graph node each
    DrawnRole role = DrawnRole::Broken;
    std::vector<std::string> lines;   // the label, first line the heading
    bool faded = false;               // no leaf of the item lies below it
    bool onPath = false;              // the highlighted request walked it
    bool answers = false;             // the leaf that answered the request
    std::string stop;                 // why the walk stopped here without a value
    std::string finding;              // what hvldb lint finds at this node
    std::string link;                 // where a click on the node leads (a report's page); empty: nowhere
};

struct DrawnEdge {
    uint32_t from = 0;
    uint32_t to = 0;
    std::string label;  // the cases (joined when several lead to one target), a guard, a child's place
    bool onPath = false;
};

struct TreeGraph {
    std::string title;
    std::vector<DrawnNode> nodes;  // in the order first reached
    std::vector<DrawnEdge> edges;
    std::size_t fullNodes = 0;     // nodes of the whole drawing (those of nodes, unless an overview)
    bool overview = false;         // drawn as an overview: some subtrees are Collapsed boxes
};

// A tree drawn with more nodes than this is drawn, where an overview is
// asked for, as the item's leaves and the paths to them; subtrees used from
// several places, and subtrees of at least kBoxedFrom nodes that hold none
// of the item's leaves, become one box each, drawn on their own; smaller
// branches without its leaves are left out and counted on their parent.
inline constexpr std::size_t kOverviewAbove = 100;
inline constexpr std::size_t kBoxedFrom = 5;

struct GraphOptions {
    bool only = false;                     // leave out what holds no leaf of the item
    std::vector<WalkTrace> traces;         // requests to highlight, one per start
    std::map<uint32_t, std::string> findings;  // node -> what hvldb lint finds there, marked
    bool overview = false;                 // above overviewAbove nodes, draw the overview
    std::size_t overviewAbove = kOverviewAbove;
};

// The graph of the trees below starts (an item's root, or a bundle's
// members), each looking for the leaves of its start's key.
TreeGraph BuildTreeGraph(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                         const std::string& title, const GraphOptions& options);

// Names each box of an overview by the command that draws it ("hvldb
// explain 0x1008 --node 1535"), and makes it lead to link(node) where link
// is given.
void NameCollapsedSubtrees(TreeGraph& graph, uint16_t item,
                           const std::function<std::string(uint32_t)>& link = {});

}  // namespace hvldb
