// item_inputs.h - what an item reads from a request, as the ideal cache
// keys on it.
#pragma once

#include <cstdint>
#include <vector>

namespace hvlbench {

// Setting and string argument indices, ascending.
struct ItemInputs {
    std::vector<uint32_t> settings;
    std::vector<uint32_t> strings;
};

// Fills inputs with what the library reads to answer item over the
// built-in image; false (with a message) when it reads something that
// cannot be keyed on or is not in the image.
bool InputsOf(uint16_t item, ItemInputs* inputs);

}  // namespace hvlbench
