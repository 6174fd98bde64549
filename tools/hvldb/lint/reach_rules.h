// reach_rules.h - parts of the model that no request reaches.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/database_image.h"
#include "lint_finding.h"

namespace hvldb {

// Under every combination the sweep tries: the leaves of a public item that
// no walk answers with, the public items (answered by their trees) that
// answer under no combination, and the bundle members that yield no
// fragment under any. A walk that stops at a printer-data or country
// selector counts every leaf below it as reached: the printer and the
// locale choose there, not the request.
// With onlyItem, only that item is swept.
std::vector<Finding> UnreachedNodes(const hvl::DatabaseImage& image, std::optional<uint16_t> onlyItem = std::nullopt);

// Layout key rows that an earlier row with the same key always wins over.
std::vector<Finding> ShadowedLayoutRows(const hvl::DatabaseImage& image);

}  // namespace hvldb
