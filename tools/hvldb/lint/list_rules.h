// list_rules.h - checks of the Drv choice lists under every combination of
// the settings their trees test.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/database_image.h"
#include "lint_finding.h"

namespace hvldb {

// Lists whose default pair, under some combination, names a value the list
// does not hold (the lenient lists then mark nothing, the strict ones fail),
// and lists that answer with no entry at all. One finding per list and
// kind, naming the first combination and how many there are.
std::vector<Finding> DefaultsOutsideLists(const hvl::DatabaseImage& image);

// The position of setting's static choice list in the image's table: the
// first list of that setting, the one the Drv lists read.
std::optional<uint32_t> StaticListOf(const hvl::DatabaseImage& image, uint32_t setting);

}  // namespace hvldb
