// walk_start.h - where a walk of an item's decision trees begins.
#pragma once

#include <cstdint>

namespace hvldb {

// A place to start a walk and the key of the leaves it looks for.
struct WalkStart {
    uint32_t node;
    uint16_t key;
};

}  // namespace hvldb
