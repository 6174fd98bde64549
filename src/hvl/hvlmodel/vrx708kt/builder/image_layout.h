// image_layout.h - numbers the model's nodes and fills the image tables.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/image_tables.h"
#include "builder/model_builder.h"

namespace hvl::imagegen {

// The laid-out tables with the model line behind each node, for messages
// that point at the line to fix.
struct LaidOutImage {
    ImageTables tables;
    std::vector<Origin> origins;            // parallel to tables.nodes
    std::vector<Origin> choiceListOrigins;  // parallel to tables.choiceSettingIndex
    std::vector<Origin> layoutKeyOrigins;   // parallel to tables.layoutKeys
};

// Lays the model out: node 0 is a Sequence over the top-level trees, which
// follow it in order; every run of children or cases is contiguous; a node
// that is a target or a member is stored once and referred to by index;
// pools share stretches wherever a value repeats. The item index is sorted
// by id. The model is checked first (CheckModel) and laid out only when it
// has no mistake; every mistake, the model's own and those that show only
// in the layout (a table grown past what its fields address), is added to
// errors. False when there were any.
[[nodiscard]] bool LayOutImage(const ImageModel& model, LaidOutImage& image,
                               std::vector<ModelError>& errors);

}  // namespace hvl::imagegen
