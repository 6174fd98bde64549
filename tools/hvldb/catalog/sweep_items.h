// sweep_items.h - the public items and the argument combinations under which
// each one's trees can answer differently: what a sweep asks, read from the
// image alone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "image/database_image.h"
#include "partitions.h"
#include "sweep_walk.h"
#include "walk_start.h"

namespace hvldb {

struct SweepItem {
    uint16_t id;
    const PartitionInfo* partition;
    std::vector<WalkStart> starts;
};

// The public items in ascending id order: every indexed id of a partition,
// and the Drv ids that side tables answer (bundles, static choice lists, the
// layout block).
std::vector<SweepItem> SweepItems(const hvl::DatabaseImage& image);

// The argument combinations of item in the sweep's order: image tells which
// values its trees test.
std::vector<Assignment> SweepAssignments(const hvl::DatabaseImage& image, const SweepItem& item);

// The same combinations handed to visit one at a time, in the same order,
// without all of them held at once; visit returns false to stop.
void ForEachSweepAssignment(const hvl::DatabaseImage& image, const SweepItem& item,
                            const std::function<bool(Assignment&)>& visit);

}  // namespace hvldb
