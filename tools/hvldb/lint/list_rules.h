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
// lists that answer with no entry at all, and lists that answer under no
// combination (every call fails: the driver's list stays empty). One finding per list
// and kind, naming the first combination and how many there are.
std::vector<Finding> DefaultsOutsideLists(const hvl::DatabaseImage& image);

// Values that a database list's own leaves offer and the list's route
// cannot finish: a value its label list holds no label for, or once more
// after its first, or one for which an item the route reads per entry
// answers under no combination. Each finding is at the leaf that offers the
// value and names the other place (the static list's row or the item's
// tree). A list whose every value fails answers nothing at all, so its
// driver shows an empty choice.
std::vector<Finding> UnansweredListValues(const hvl::DatabaseImage& image);

// The position of setting's static choice list in the image's table: the
// first list of that setting, the one the Drv lists read.
std::optional<uint32_t> StaticListOf(const hvl::DatabaseImage& image, uint32_t setting);

}  // namespace hvldb
