// graph_text.h - a tree graph as DOT graph text: its look (colours, shapes,
// fonts, the left-to-right direction) and its nodes and edges. Needs no
// layout library, so every build writes it; the SVG drawings are laid out
// from this same text.
#pragma once

#include <string>

#include "tree_graph.h"

namespace hvldb {

// The whole graph, one statement a line: the graph's, nodes' and edges'
// defaults, then every node and every edge in the graph's order (an edge
// whose end is not drawn is left out).
std::string GraphText(const TreeGraph& graph);

}  // namespace hvldb
