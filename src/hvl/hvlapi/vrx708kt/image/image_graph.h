// image_graph.h - what the nodes of a database image mean as a graph: which
// kinds are leaves, selectors, cases and runs, and the item ids and bounds
// that the image format itself names. Every reader of an image (the engine,
// the generator, the verifier and the tools) takes these rules from here.
#pragma once

#include <cstdint>

#include "image/database_image.h"

namespace hvl {

// Item ids that the format itself names.
constexpr uint16_t kValueNameItem = 0x0008;     // printer-data value names by setting 0
constexpr uint16_t kCountrySourceKey = 0x500F;  // the only source key of a CountrySwitch
constexpr uint16_t kFragmentItem = 0x5008;      // command fragments gathered by bundles

// Deepest nesting the walk follows; a deeper (or cyclic) image gives RESULT_ERROR.
constexpr uint32_t kMaxWalkDepth = 64;

// True for the kinds the leaf rule applies to (1 to 7 and 18).
constexpr bool IsLeafKind(uint8_t kind) {
    return (kind >= KIND_LEAF_BYTES && kind <= KIND_LEAF_TEXT) || kind == KIND_LEAF_COMPUTED;
}

}  // namespace hvl
