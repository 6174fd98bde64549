// setting_values.h - the settings the image's selectors and guards test, and
// the paper size the paper table holds for a paper-size code.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "image/database_image.h"

namespace hvldb {

struct TestedValues {
    std::set<int32_t> values;     // value cases and guards
    std::set<std::string> other;  // ranges "1..5", masked cases "17 under s2&0xFF"
};

// Every setting some selector or guard of image tests, by setting index.
std::map<uint32_t, TestedValues> TestedSettingValues(const hvl::DatabaseImage& image);

// The width and length (hundredths of a millimetre) that the paper table,
// item 0x1003, holds for paper-size code `code` of setting 28; nothing for
// a code it holds none for.
std::optional<std::array<int32_t, 2>> PaperSize(const hvl::DatabaseImage& image, int32_t code);

}  // namespace hvldb
