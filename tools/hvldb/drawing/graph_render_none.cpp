// graph_render_none.cpp - the drawings of a build without the graph-layout
// library: none.
#include "graph_render.h"

namespace hvldb {

bool GraphRenderer::Available() { return false; }

std::optional<std::string> GraphRenderer::Svg(const TreeGraph&, std::string* error) {
    *error = "not available in this build (it was built without the graph-layout library)";
    return std::nullopt;
}

}  // namespace hvldb
