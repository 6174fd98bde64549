// subtree_uses.h - what an overview needs to know of a subtree: from how
// many places the image enters it, and which nodes lie below it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "image/database_image.h"

namespace hvldb {

class SubtreeUses {
public:
    explicit SubtreeUses(const hvl::DatabaseImage& image);

    // The places that lead to node index: each distinct parent a walk goes
    // on to it from, each item whose root it is, each bundle member that
    // starts there.
    [[nodiscard]] uint32_t Uses(uint32_t index) const;

    // Every node a walk can reach from index, index included, as far as the
    // walk's depth limit goes.
    [[nodiscard]] const std::set<uint32_t>& Below(uint32_t index);

private:
    const hvl::DatabaseImage& image_;
    std::vector<uint32_t> uses_;
    std::map<uint32_t, std::set<uint32_t>> below_;
};

}  // namespace hvldb
