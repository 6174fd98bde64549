// model_lines.cpp - where the nodes and side-table rows of an image
// come from in the model: the built-in image's from the tables the generator
// wrote, a freshly laid-out model's from its layout.
#include "model_lines.h"

#include <span>
#include <string>
#include <utility>

#include "builder/node_origins.h"

namespace hvldb {
namespace {

// A line of 0 becomes an empty string rather than being dropped. This keeps each string at its
// node's index.
std::vector<std::string> LinesOf(std::span<const hvl::imagegen::NodeOrigin> origins) {
    std::vector<std::string> lines;
    for (const auto& origin : origins) {
        lines.push_back(origin.line == 0 ? std::string() : std::string(origin.file) + ":" + std::to_string(origin.line));
    }
    return lines;
}

// Here the origin's file goes through ModelRelativePath before the line number is added.
std::vector<std::string> LinesOf(const std::vector<hvl::imagegen::Origin>& origins) {
    std::vector<std::string> lines;
    for (const auto& origin : origins) {
        lines.push_back(origin.line == 0 ? std::string()
                                         : hvl::imagegen::ModelRelativePath(origin.file) + ":" +
                                               std::to_string(origin.line));
    }
    return lines;
}

std::optional<std::string> LineAt(const std::vector<std::string>& lines, uint32_t index) {
    // An index past the table, or a row with no recorded line, gives no line.
    if (index >= lines.size() || lines[index].empty()) return std::nullopt;
    return lines[index];
}

}  // namespace

ModelLineLocator LocatorOver(ModelLineTables tables, const hvl::DatabaseImage& image) {
    // Each table's length must equal its image count, where a null array counts as 0. For example,
    // 118 node lines against nodeCount 120 gives the locator that knows no lines.
    const bool fits = tables.nodes.size() == (image.nodes != nullptr ? image.nodeCount : 0) &&
                      tables.choiceLists.size() == (image.choiceLists.settingIndex != nullptr ? image.choiceLists.listCount : 0) &&
                      tables.layoutKeys.size() == (image.layout.keys != nullptr ? image.layout.keyCount : 0);
    if (!fits) return NoModelLines();
    // The lambda owns the moved tables. A finding's node takes precedence over its row, and the
    // row's table kind picks which list of lines is used.
    return [tables = std::move(tables)](const Finding& finding) -> std::optional<std::string> {
        if (finding.node) return LineAt(tables.nodes, *finding.node);
        if (!finding.row) return std::nullopt;
        return LineAt(finding.row->table == TableRow::Table::ChoiceList ? tables.choiceLists : tables.layoutKeys,
                      finding.row->index);
    };
}

ModelLineLocator BuiltinModelLines(const hvl::DatabaseImage& image) {
    return LocatorOver({LinesOf(hvl::imagegen::BuiltinNodeOrigins()), LinesOf(hvl::imagegen::BuiltinChoiceListOrigins()),
                        LinesOf(hvl::imagegen::BuiltinLayoutKeyOrigins())},
                       image);
}

ModelLineLocator LaidOutModelLines(const hvl::imagegen::LaidOutImage& laidOut) {
    // The tables' own image view is the one checked for fit.
    return LocatorOver({LinesOf(laidOut.origins), LinesOf(laidOut.choiceListOrigins), LinesOf(laidOut.layoutKeyOrigins)},
                       laidOut.tables.View());
}

}  // namespace hvldb
