// graph_text.cpp - tree graphs written as DOT graph text.
#include "graph_text.h"

#include <map>
#include <set>
#include <utility>

namespace hvldb {
namespace {

using Attributes = std::map<std::string, std::string>;

// A label line as the layout reads it: a backslash starts an escape, so the
// image's own backslashes are doubled.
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

Attributes NodeAttributes(const DrawnNode& node) {
    Attributes a{{"label", NodeLabel(node)}, {"id", "node_" + std::to_string(node.index)}};
    switch (node.role) {
        case DrawnRole::Selector:
            a["style"] = "rounded,filled";
            a["fillcolor"] = "#dbe9f7";
            break;
        case DrawnRole::Run:
            a["fillcolor"] = "#ececec";
            break;
        case DrawnRole::Leaf:
        case DrawnRole::OtherLeaf:
            a["shape"] = "note";
            a["fontname"] = "Courier";
            a["fillcolor"] = "#fff6d5";
            break;
        case DrawnRole::Collapsed:
            // A stack of boxes: a subtree drawn on its own.
            a["shape"] = "box3d";
            a["fillcolor"] = "#e8e0f4";
            break;
        case DrawnRole::Broken:
            a["fillcolor"] = "#f4c7c3";
            break;
    }
    if (node.faded || node.role == DrawnRole::OtherLeaf) {
        a["color"] = "#c0c0c0";
        a["fontcolor"] = "#a0a0a0";
        a["fillcolor"] = "#f8f8f8";
    }
    if (node.onPath) {
        a["color"] = "#d62728";
        a["penwidth"] = "2.5";
    }
    if (!node.stop.empty()) a["fillcolor"] = "#f8b4b4";
    if (!node.finding.empty()) {
        a["color"] = "#e07b00";
        a["penwidth"] = "2.5";
        a["style"] = node.role == DrawnRole::Selector ? "rounded,filled,dashed" : "filled,dashed";
    }
    if (node.answers) {
        a["color"] = "#1a7f1a";
        a["fillcolor"] = "#b7e4b0";
        a["penwidth"] = "3";
    }
    if (!node.link.empty()) {
        a["href"] = node.link;
        a["tooltip"] = node.lines.empty() ? node.link : node.lines.front();
    }
    return a;
}

bool IsKeyword(const std::string& word) {
    static const std::set<std::string> kKeywords = {"node", "edge", "graph", "digraph", "subgraph", "strict"};
    std::string lower;
    for (const char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return kKeywords.contains(lower);
}

bool IsPlainName(const std::string& word) {
    if (word.empty() || (word[0] >= '0' && word[0] <= '9') || IsKeyword(word)) return false;
    for (const char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

bool IsNumeral(const std::string& word) {
    std::size_t at = word.starts_with("-") ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; at < word.size(); ++at) {
        if (word[at] == '.' && !point) {
            point = true;
        } else if (word[at] >= '0' && word[at] <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// A name or value as the graph text takes it: bare where the language
// allows, else quoted, with its quotes escaped (a value's backslashes are
// the layout's escapes and stay as they are).
std::string Quoted(const std::string& word) {
    if (IsPlainName(word) || IsNumeral(word)) return word;
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string List(const Attributes& attributes) {
    std::string text;
    for (const auto& [name, value] : attributes) text += (text.empty() ? "" : ", ") + name + "=" + Quoted(value);
    return "[" + text + "]";
}

}  // namespace

std::string GraphText(const TreeGraph& graph) {
    // Left to right: a tree twelve levels deep stays as wide as twelve
    // labels, and its many leaves stack down the page.
    // The title's line breaks as the layout's escape, so that each statement stays on one line.
    std::string title;
    for (const char c : Escaped(graph.title)) title += c == '\n' ? std::string("\\n") : std::string(1, c);
    const Attributes graphDefaults{{"label", title}, {"labelloc", "t"},   {"labeljust", "l"},
                                   {"rankdir", "LR"},               {"fontname", "Helvetica"},
                                   {"nodesep", "0.2"},              {"ranksep", "0.45"}};
    const Attributes nodeDefaults{{"shape", "box"},  {"style", "filled"},     {"fontname", "Helvetica"},
                                  {"fontsize", "10"}, {"fillcolor", "white"}, {"color", "black"},
                                  {"fontcolor", "black"}, {"penwidth", "1"},  {"id", ""},
                                  {"label", "\\N"}};
    const Attributes edgeDefaults{{"fontname", "Helvetica"}, {"fontsize", "9"}, {"color", "#555555"},
                                  {"fontcolor", "#333333"},  {"penwidth", "1"}, {"label", ""}};
    std::string text = "digraph tree {\n  graph " + List(graphDefaults) + ";\n  node " + List(nodeDefaults) +
                       ";\n  edge " + List(edgeDefaults) + ";\n";
    std::map<uint32_t, const DrawnNode*> drawn;
    for (const DrawnNode& node : graph.nodes) {
        drawn[node.index] = &node;
        text += "  n" + std::to_string(node.index) + " " + List(NodeAttributes(node)) + ";\n";
    }
    for (const DrawnEdge& edge : graph.edges) {
        const auto to = drawn.find(edge.to);
        if (!drawn.contains(edge.from) || to == drawn.end()) continue;
        Attributes a{{"label", EdgeLabel(edge.label)}};
        if (to->second->faded) {
            a["color"] = "#cccccc";
            a["fontcolor"] = "#aaaaaa";
        }
        if (edge.onPath) {
            a["color"] = "#d62728";
            a["fontcolor"] = "#d62728";
            a["penwidth"] = "2.5";
        }
        text += "  n" + std::to_string(edge.from) + " -> n" + std::to_string(edge.to) + " " + List(a) + ";\n";
    }
    return text + "}\n";
}

}  // namespace hvldb
