// image_layout.h - numbers the model's nodes and fills the image tables.
#pragma once

#include <cstdint>
#include <vector>

#include "builder/model_builder.h"

namespace hvl::imagegen {

// The tables of one image as the generator holds them before they are
// written out as constant arrays.
struct ImageTables {
    std::vector<NodeEntry> nodes;
    std::vector<Origin> origins;  // the model line behind each node
    std::vector<uint16_t> itemIds;
    std::vector<uint32_t> itemRoots;
    std::vector<int32_t> int32Pool;
    std::vector<uint16_t> int16Pool;
    std::vector<uint8_t> bytePool;
    std::vector<uint8_t> stringPool;

    std::vector<uint16_t> choiceSettingIndex;
    std::vector<uint16_t> choiceListLength;
    std::vector<int32_t> choiceListStart;
    std::vector<uint16_t> choiceValues;
    std::vector<int32_t> choiceLabels;

    std::vector<uint16_t> bundleIds;
    std::vector<uint16_t> bundleLength;
    std::vector<uint32_t> bundleStart;
    std::vector<uint32_t> bundleMembers;

    std::vector<LayoutKey> layoutKeys;
    std::vector<uint8_t> layoutRecordsA;  // records back to back
    std::vector<uint8_t> layoutRecordsB;
    std::vector<uint8_t> layoutRecordsC;
    std::vector<uint8_t> layoutRecordsD;

    // A view of the tables as the engine reads an image. Valid while the
    // tables live and are not changed.
    DatabaseImage View() const;
};

// Lays the model out: node 0 is a Sequence over the top-level trees, which
// follow it in order; every run of children or cases is contiguous; a node
// that is a target or a member is stored once and referred to by index;
// pools share stretches wherever a value repeats. The item index is sorted
// by id. The model is checked first (CheckModel) and laid out only when it
// has no mistake; every mistake, the model's own and those that show only
// in the layout (a table grown past what its fields address), is added to
// errors. False when there were any.
[[nodiscard]] bool LayOutImage(const ImageModel& model, ImageTables& tables,
                               std::vector<ModelError>& errors);

}  // namespace hvl::imagegen
