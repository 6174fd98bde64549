// image_tables.h - the tables of one image held in vectors: what the
// generator fills from the model and what tests and fuzz targets build by
// hand. View() lends them to the engine as a DatabaseImage.
#pragma once

#include <cstdint>
#include <vector>

#include "image/database_image.h"

namespace hvl {

// One vector per array of DatabaseImage; every count of the view is derived
// from a vector's size, so a table and its count cannot disagree.
struct ImageTables {
    std::vector<NodeEntry> nodes;
    std::vector<uint16_t> itemIds;    // parallel to itemRoots
    std::vector<uint32_t> itemRoots;
    std::vector<int32_t> int32Pool;
    std::vector<uint16_t> int16Pool;
    std::vector<uint8_t> bytePool;
    std::vector<uint8_t> stringPool;

    std::vector<uint16_t> choiceSettingIndex;  // per list
    std::vector<uint16_t> choiceListLength;
    std::vector<int32_t> choiceListStart;
    std::vector<uint16_t> choiceValues;        // per value
    std::vector<int32_t> choiceLabels;

    std::vector<uint16_t> bundleIds;  // per bundle
    std::vector<uint16_t> bundleLength;
    std::vector<uint32_t> bundleStart;
    std::vector<uint32_t> bundleMembers;

    std::vector<LayoutKey> layoutKeys;
    std::vector<uint8_t> layoutRecordsA;  // records back to back
    std::vector<uint8_t> layoutRecordsB;
    std::vector<uint8_t> layoutRecordsC;
    std::vector<uint8_t> layoutRecordsD;

    // The tables as the engine reads an image, valid while they live
    // unchanged. An empty table is a null pointer with count 0, as a partial
    // or corrupt image may have it; a record array counts whole records.
    DatabaseImage View() const;
};

}  // namespace hvl
