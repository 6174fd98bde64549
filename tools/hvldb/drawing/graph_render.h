// graph_render.h - a tree graph laid out by the graph-layout library, top
// to bottom in layers, and rendered as an SVG document in memory. A build
// without that library has the same interface and draws nothing.
#pragma once

#include <optional>
#include <string>

#include "tree_graph.h"

namespace hvldb {

// One layout context for any number of drawings; every layout and graph is
// freed before Svg returns.
class GraphRenderer {
public:
    // False in a build without the graph-layout library: every Svg fails.
    static bool Available();

    // The graph as a whole SVG document, laid out from its graph text; a
    // drawing whose root would lie below the first screen is laid out again
    // with the root at the top (see kRootFirstWithin). Nothing, with *error
    // saying why, when the library fails or is not built in.
    std::optional<std::string> Svg(const TreeGraph& graph, std::string* error);
};

// How far below the top of a drawing, in points, its root may lie and still
// be seen when the drawing opens: lower, and each node is placed level with
// its first child, so that the root is at the top left and the first path
// runs along the top.
inline constexpr double kRootFirstWithin = 150;

}  // namespace hvldb
