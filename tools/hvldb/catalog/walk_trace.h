// walk_trace.h - which nodes one request walks through on its way to the
// leaf that answers it, for drawing. The trace is the library's own walk
// (the engine's route, with an observer that records it), so it cannot
// disagree with the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "hvlapi.h"
#include "image/database_image.h"
#include "walk_start.h"

namespace hvldb {

struct WalkTrace {
    int32_t result = RESULT_ERROR;                     // the library's walk of the start
    std::set<uint32_t> nodes;                          // every node the walk evaluated
    std::set<std::pair<uint32_t, uint32_t>> edges;     // parent -> child it went on to
    std::optional<uint32_t> answer;                    // the leaf that answered
    std::set<std::pair<uint32_t, std::string>> stops;  // nodes where it ended without a value, and why
};

// Traces the walk from start for start.key under request.
WalkTrace TraceWalk(const hvl::DatabaseImage& image, const WalkStart& start, const RequestRecord& request);

}  // namespace hvldb
