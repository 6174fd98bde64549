// sweep_walk.h - the argument combinations under which an item's trees can
// answer differently. The walk is the library's own route; where it reads a
// setting or string argument not yet chosen, each value of the domain is
// tried in turn; so only the combinations that a walk can tell apart are
// produced, not the full product of all domains.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "image/database_image.h"
#include "sweep_domain.h"

namespace hvldb {

struct Assignment {
    std::map<uint32_t, int32_t> settings;
    std::map<uint32_t, std::string> strings;
    auto operator<=>(const Assignment&) const = default;
};

// The distinct assignments reached by walking every start in order (as a
// bundle walks its members), sorted. Settings no walk reads stay unchosen.
std::vector<Assignment> EnumerateAssignments(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                                             const SweepDomain& domain);

// The same assignments handed to visit one at a time, in the same order,
// without all of them held as maps at once; visit returns false to stop.
void ForEachAssignment(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                       const SweepDomain& domain, const std::function<bool(Assignment&)>& visit);

}  // namespace hvldb
