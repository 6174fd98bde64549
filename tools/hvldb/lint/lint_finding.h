// lint_finding.h - what a model check finds, and how it is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/database_image.h"

namespace hvldb {

// One finding: what was found where, and what the model was expected to say.
struct Finding {
    std::string rule;               // the rule that found it ("dead-case", ...)
    std::optional<uint32_t> node;   // the node it is about, where there is one
    uint16_t item = 0;              // the item it concerns
    std::string found;
    std::string expected;
};

// The model line a node was made by ("model/model_drv.cpp:109"), where known.
using NodeLocator = std::function<std::optional<std::string>(uint32_t node)>;

// A locator that knows no model lines: findings name their nodes.
NodeLocator NoModelLines();

// "model/model_drv.cpp:109: 0x1008 found; expected", or with "node 12"
// (or "image") in place of the model line where it is not known.
std::string FindingText(const Finding& finding, const NodeLocator& locate);

// The part of a finding that stays when the model's lines move: the rule,
// the item and what was found. An accepted-findings file lists these.
std::string FindingKey(const Finding& finding);

// For each node, the first public item in id order whose tree holds it (a
// bundle's members and a list's default pair count as its trees), then the
// first Internal item; 0 for a node of no item.
std::vector<uint16_t> NodeItems(const hvl::DatabaseImage& image);

}  // namespace hvldb
