// lint_finding.h - what a model check finds, and how it is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"

namespace hvldb {

// A row of a side table that a finding about no node is about.
struct TableRow {
    enum class Table : uint8_t { ChoiceList, LayoutKey };
    Table table;
    uint32_t index;  // the row's position in its table
};

// One finding: what was found where, and what the model was expected to say.
struct Finding {
    std::string rule;               // the rule that found it ("dead-case", ...)
    std::optional<uint32_t> node;   // the node it is about, where there is one
    uint16_t item = 0;              // the item it concerns
    std::string found;
    std::string expected;
    std::optional<TableRow> row;    // the side-table row it is about, where it is about no node
    // The other place the finding involves (the tree of an item the rule
    // read, a static list), named after the finding's own.
    std::optional<uint32_t> otherNode = std::nullopt;
    std::optional<TableRow> otherRow = std::nullopt;
};

// The model line that made a finding's node or table row
// ("model/model_drv.cpp:109"), where known.
using ModelLineLocator = std::function<std::optional<std::string>(const Finding& finding)>;

// A locator that knows no model lines: findings name their nodes and rows.
ModelLineLocator NoModelLines();

// Where a finding is: its model line ("model/model_drv.cpp:109"), else its
// node ("node 12") or table row ("choice list 2", "layout key row 3"), else
// "image".
std::string FindingWhere(const Finding& finding, const ModelLineLocator& locate);

// "model/model_drv.cpp:109: 0x1008 found; expected", FindingWhere first,
// then " (see model/...:N)" where the finding involves another place.
std::string FindingText(const Finding& finding, const ModelLineLocator& locate);

// The part of a finding that stays when the model's lines move: the rule,
// the item and what was found. An accepted-findings file lists these.
std::string FindingKey(const Finding& finding);

// For each node, the first public item in id order whose tree holds it (a
// bundle's members and a list's default pair count as its trees), then the
// first Internal item; 0 for a node of no item.
std::vector<uint16_t> NodeItems(const hvl::DatabaseImage& image);

}  // namespace hvldb
