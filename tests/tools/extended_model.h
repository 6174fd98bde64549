// extended_model.h - the built-in model with one item added that reads a
// setting value the built-in model never tests: the NEW build of the diff
// tests, whose model the built-in hvldb does not know.
#pragma once

#include <cstdint>

#include "image/database_image.h"

namespace hvldb_test {

// The added item, and the setting and value its tree reads.
constexpr uint16_t kAddedItem = 0x10FE;
constexpr uint16_t kAddedSetting = 28;
constexpr int32_t kAddedValue = 999;

// The extended model laid out once; null when it does not lay out.
const hvl::DatabaseImage* ExtendedImage();

}  // namespace hvldb_test
