// sweep_domain.h - the values a sweep tries for each setting and string
// argument: every value that a case or guard of the item's trees tests, plus
// one value that none of them tests.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "walk_start.h"

namespace hvldb {

struct SweepDomain {
    std::map<uint32_t, std::vector<int32_t>> settings;     // ascending; the untested value included
    std::map<uint32_t, std::vector<std::string>> strings;  // ascending; the untested text included
};

// Collects the domain over every node reachable from starts.
SweepDomain CollectDomain(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts);

}  // namespace hvldb
