// graph_render.cpp - drawing tree graphs with the graph-layout library.
#include "graph_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <memory>

#include "graph_text.h"

namespace hvldb {
namespace {

// The library reports through a callback without a context: its messages
// are collected here while a drawing is made (hvldb draws on one thread).
std::string* collectedErrors = nullptr;

int CollectError(char* message) {
    if (collectedErrors != nullptr && message != nullptr) *collectedErrors += message;
    return 0;
}

struct GraphCloser {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

// One layout context for the whole process, never freed: the text-layout
// plugin keeps font data that refers to the first context's tables, so a
// second context, after the first is freed, reads freed memory.
GVC_t* ProcessContext() {
    static GVC_t* const context = gvContext();
    return context;
}

// How far below the top of the laid-out drawing the top of its first node
// (the root, or a bundle's first member) lies, in points.
double RootDepth(Agraph_t* g) {
    Agnode_t* root = agfstnode(g);
    if (root == nullptr) return 0;
    // The layout's y grows upwards; both are in points.
    return GD_bb(g).UR.y - (ND_coord(root).y + ND_ht(root) / 2);
}

// Each node's edge to its first child pulls hard, so that the layout
// places the node level with that child: the root ends at the top, above
// its first path, the way an outline reads. The children's order is left
// to the layout: asking it to keep their order ("ordering") makes it leak
// the edges it adds to do so, some 270 KB over a whole report.
void PullFirstChildren(Agraph_t* g) {
    std::string name = "weight";
    std::string one = "1";
    Agsym_t* weight = agattr(g, AGEDGE, name.data(), one.data());
    std::string heavy = "100";
    for (Agnode_t* node = agfstnode(g); node != nullptr; node = agnxtnode(g, node)) {
        if (Agedge_t* first = agfstout(g, node)) agxset(first, weight, heavy.data());
    }
}

// Laid out and drawn as SVG; nothing when the library fails.
std::optional<std::string> Write(GVC_t* context, Agraph_t* g) {
    std::optional<std::string> rendered;
    bool laidOut = gvLayout(context, g, "dot") == 0;
    if (laidOut && RootDepth(g) > kRootFirstWithin) {
        gvFreeLayout(context, g);
        PullFirstChildren(g);
        laidOut = gvLayout(context, g, "dot") == 0;
    }
    char* data = nullptr;
    unsigned int length = 0;
    if (laidOut && gvRenderData(context, g, "svg", &data, &length) == 0 && data != nullptr) {
        rendered.emplace(data, length);
    }
    // Also after a failed layout: it may have left part of its state.
    gvFreeLayout(context, g);
    if (data != nullptr) gvFreeRenderData(data);
    return rendered;
}

}  // namespace

bool GraphRenderer::Available() { return true; }

std::optional<std::string> GraphRenderer::Svg(const TreeGraph& graph, std::string* error) {
    GVC_t* context = ProcessContext();
    if (context == nullptr) {
        *error = "the graph-layout library did not start";
        return std::nullopt;
    }
    std::string errors;
    collectedErrors = &errors;
    agseterr(AGERR);  // warnings about the layout's own choices are not the user's concern
    agseterrf(CollectError);
    const std::string text = GraphText(graph);
    std::unique_ptr<Agraph_t, GraphCloser> drawing(agmemread(text.c_str()));
    std::optional<std::string> rendered;
    if (drawing) rendered = Write(context, drawing.get());
    drawing.reset();
    agseterrf(nullptr);
    collectedErrors = nullptr;
    if (!rendered) *error = errors.empty() ? std::string("the graph-layout library failed") : errors;
    return rendered;
}

}  // namespace hvldb
