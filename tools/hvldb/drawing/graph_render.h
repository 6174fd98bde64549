// graph_render.h - a tree graph drawn by the graph-layout library: laid out
// top to bottom in layers and rendered as SVG in memory, or written as the
// layout library's own graph text. Built only where that library is.
#pragma once

#include <optional>
#include <string>

#include "tree_graph.h"

struct GVC_s;

namespace hvldb {

enum class GraphFormat : uint8_t { Svg, Dot };

// One layout context for any number of drawings; every layout and graph is
// freed before Render returns.
class GraphRenderer {
public:
    GraphRenderer();
    ~GraphRenderer();
    GraphRenderer(const GraphRenderer&) = delete;
    GraphRenderer& operator=(const GraphRenderer&) = delete;

    // The graph as SVG (a whole document) or as graph text; nothing, with
    // *error saying why, when the library fails.
    std::optional<std::string> Render(const TreeGraph& graph, GraphFormat format, std::string* error);

private:
    GVC_s* context_;
};

}  // namespace hvldb
