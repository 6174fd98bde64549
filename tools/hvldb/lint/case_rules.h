// case_rules.h - checks of the cases and guards of the model's selectors,
// from the image alone.
#pragma once

#include <cstdint>
#include <vector>

#include "image/database_image.h"
#include "lint_finding.h"

namespace hvldb {

// Cases that can never be taken: first match decides, so a case after a
// DefaultCase, a ValueCase equal to an earlier one or inside an earlier
// RangeCase, and a StringCase equal to an earlier one are dead.
std::vector<Finding> DeadCases(const hvl::DatabaseImage& image, const std::vector<uint16_t>& nodeItems);

// Case and guard values of a setting that has a static choice list, which
// that list never offers (a RangeCase that takes none of its values).
std::vector<Finding> ValuesOutsideLists(const hvl::DatabaseImage& image, const std::vector<uint16_t>& nodeItems);

// ValueCases of a MaskedSettingSwitch with bits outside its mask: the
// masked value never has them, so the case is never taken.
std::vector<Finding> BitsOutsideMasks(const hvl::DatabaseImage& image, const std::vector<uint16_t>& nodeItems);

}  // namespace hvldb
