// graph_render.cpp - drawing tree graphs with the graph-layout library.
#include "graph_render.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <map>
#include <memory>

namespace hvldb {
namespace {

// The library reports through a callback without a context: its messages
// are collected here while a drawing is made (hvldb draws on one thread).
std::string* collectedErrors = nullptr;

int CollectError(char* message) {
    if (collectedErrors != nullptr && message != nullptr) *collectedErrors += message;
    return 0;
}

// The library takes names and values as mutable strings; it copies them.
void Set(void* object, const char* name, const std::string& value) {
    std::string nameCopy(name);
    std::string valueCopy(value);
    std::string none;
    agsafeset(object, nameCopy.data(), valueCopy.data(), none.data());
}

// A label line as the library reads it: a backslash starts an escape, so
// the image's own backslashes are doubled.
std::string Escaped(const std::string& line) {
    std::string escaped;
    for (const char c : line) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Lines left-justified, as in the text outline.
std::string NodeLabel(const DrawnNode& node) {
    std::string label;
    for (const std::string& line : node.lines) label += Escaped(line) + "\\l";
    if (!node.stop.empty()) label += "stopped: " + Escaped(node.stop) + "\\l";
    if (!node.finding.empty()) label += "lint: " + Escaped(node.finding) + "\\l";
    return label;
}

// Long lists of cases wrap, so that one edge does not push its layer apart.
std::string EdgeLabel(const std::string& text) {
    constexpr std::size_t kWrapAt = 28;
    std::string label;
    std::size_t lineLength = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ' ' && at > 0 && text[at - 1] == ',' && lineLength >= kWrapAt) {
            label += "\\n";
            lineLength = 0;
            continue;
        }
        if (text[at] == '\\') label += '\\';
        label += text[at];
        ++lineLength;
    }
    return label;
}

void StyleNode(Agnode_t* drawn, const DrawnNode& node) {
    Set(drawn, "label", NodeLabel(node));
    Set(drawn, "id", "node_" + std::to_string(node.index));
    switch (node.role) {
        case DrawnRole::Selector:
            Set(drawn, "style", "rounded,filled");
            Set(drawn, "fillcolor", "#dbe9f7");
            break;
        case DrawnRole::Run:
            Set(drawn, "fillcolor", "#ececec");
            break;
        case DrawnRole::Leaf:
        case DrawnRole::OtherLeaf:
            Set(drawn, "shape", "note");
            Set(drawn, "fontname", "Courier");
            Set(drawn, "fillcolor", "#fff6d5");
            break;
        case DrawnRole::Broken:
            Set(drawn, "fillcolor", "#f4c7c3");
            break;
    }
    if (node.faded || node.role == DrawnRole::OtherLeaf) {
        Set(drawn, "color", "#c0c0c0");
        Set(drawn, "fontcolor", "#a0a0a0");
        Set(drawn, "fillcolor", "#f8f8f8");
    }
    if (node.onPath) {
        Set(drawn, "color", "#d62728");
        Set(drawn, "penwidth", "2.5");
    }
    if (!node.stop.empty()) Set(drawn, "fillcolor", "#f8b4b4");
    if (!node.finding.empty()) {
        Set(drawn, "color", "#e07b00");
        Set(drawn, "penwidth", "2.5");
        Set(drawn, "style", node.role == DrawnRole::Selector ? "rounded,filled,dashed" : "filled,dashed");
    }
    if (node.answers) {
        Set(drawn, "color", "#1a7f1a");
        Set(drawn, "fillcolor", "#b7e4b0");
        Set(drawn, "penwidth", "3");
    }
}

// Graph text is written through the graph's I/O discipline: into a string.
int PutString(void* channel, const char* text) {
    static_cast<std::string*>(channel)->append(text);
    return 0;
}

int FlushNothing(void*) { return 0; }

Agiodisc_t kStringOutput = {nullptr, PutString, FlushNothing};
Agdisc_t kStringDiscipline = {&AgMemDisc, &AgIdDisc, &kStringOutput};

struct GraphCloser {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

}  // namespace

namespace {

// One layout context for the whole process, never freed: the text-layout
// plugin keeps font data that refers to the first context's tables, so a
// second context, after the first is freed, reads freed memory.
GVC_t* ProcessContext() {
    static GVC_t* const context = gvContext();
    return context;
}

}  // namespace

GraphRenderer::GraphRenderer() : context_(ProcessContext()) {}

GraphRenderer::~GraphRenderer() = default;

namespace {

// The graph's own look and its nodes' and edges' defaults.
void SetDefaults(Agraph_t* g, const std::string& title) {
    Set(g, "label", Escaped(title));
    Set(g, "labelloc", "t");
    Set(g, "labeljust", "l");
    // Left to right: a tree twelve levels deep stays as wide as twelve
    // labels, and its many leaves stack down the page.
    Set(g, "rankdir", "LR");
    Set(g, "fontname", "Helvetica");
    Set(g, "nodesep", "0.2");
    Set(g, "ranksep", "0.45");
    std::string nodeDefaults = "shape";
    std::string box = "box";
    agattr(g, AGNODE, nodeDefaults.data(), box.data());
    for (const auto& [attribute, value] : {std::pair<const char*, const char*>{"style", "filled"},
                                          {"fontname", "Helvetica"}, {"fontsize", "10"},
                                          {"fillcolor", "white"}, {"color", "black"}, {"fontcolor", "black"},
                                          {"penwidth", "1"}, {"id", ""}, {"label", "\\N"}}) {
        std::string a(attribute), v(value);
        agattr(g, AGNODE, a.data(), v.data());
    }
    for (const auto& [attribute, value] : {std::pair<const char*, const char*>{"fontname", "Helvetica"},
                                          {"fontsize", "9"}, {"color", "#555555"}, {"fontcolor", "#333333"},
                                          {"penwidth", "1"}, {"label", ""}}) {
        std::string a(attribute), v(value);
        agattr(g, AGEDGE, a.data(), v.data());
    }
}

// The drawn graph's nodes and edges; an edge whose end is not drawn is left out.
void AddNodesAndEdges(Agraph_t* g, const TreeGraph& graph) {
    std::map<uint32_t, Agnode_t*> nodes;
    std::map<uint32_t, const DrawnNode*> byIndex;
    for (const DrawnNode& node : graph.nodes) {
        std::string nodeName = "n" + std::to_string(node.index);
        Agnode_t* drawn = agnode(g, nodeName.data(), 1);
        StyleNode(drawn, node);
        nodes[node.index] = drawn;
        byIndex[node.index] = &node;
    }
    for (const DrawnEdge& edge : graph.edges) {
        const auto from = nodes.find(edge.from);
        const auto to = nodes.find(edge.to);
        if (from == nodes.end() || to == nodes.end()) continue;
        std::string edgeName;
        Agedge_t* drawn = agedge(g, from->second, to->second, edgeName.data(), 1);
        Set(drawn, "label", EdgeLabel(edge.label));
        if (byIndex[edge.to]->faded) {
            Set(drawn, "color", "#cccccc");
            Set(drawn, "fontcolor", "#aaaaaa");
        }
        if (edge.onPath) {
            Set(drawn, "color", "#d62728");
            Set(drawn, "fontcolor", "#d62728");
            Set(drawn, "penwidth", "2.5");
        }
    }
}

// The graph as text (before any layout adds its coordinates) or laid out
// and drawn as SVG; nothing when the library fails.
std::optional<std::string> Write(GVC_t* context, Agraph_t* g, GraphFormat format) {
    std::optional<std::string> rendered;
    if (format == GraphFormat::Dot) {
        std::string text;
        if (agwrite(g, &text) == 0) rendered = std::move(text);
        return rendered;
    }
    char* data = nullptr;
    unsigned int length = 0;
    if (gvLayout(context, g, "dot") == 0 && gvRenderData(context, g, "svg", &data, &length) == 0 &&
        data != nullptr) {
        rendered.emplace(data, length);
    }
    // Also after a failed layout: it may have left part of its state.
    gvFreeLayout(context, g);
    if (data != nullptr) gvFreeRenderData(data);
    return rendered;
}

}  // namespace

std::optional<std::string> GraphRenderer::Render(const TreeGraph& graph, GraphFormat format, std::string* error) {
    if (context_ == nullptr) {
        *error = "the graph-layout library did not start";
        return std::nullopt;
    }
    std::string errors;
    collectedErrors = &errors;
    agseterr(AGERR);  // warnings about the layout's own choices are not the user's concern
    agseterrf(CollectError);
    std::string name = "tree";
    std::unique_ptr<Agraph_t, GraphCloser> drawing(agopen(name.data(), Agdirected, &kStringDiscipline));
    SetDefaults(drawing.get(), graph.title);
    AddNodesAndEdges(drawing.get(), graph);
    std::optional<std::string> rendered = Write(context_, drawing.get(), format);
    drawing.reset();
    agseterrf(nullptr);
    collectedErrors = nullptr;
    if (!rendered) *error = errors.empty() ? std::string("the graph-layout library failed") : errors;
    return rendered;
}

}  // namespace hvldb
