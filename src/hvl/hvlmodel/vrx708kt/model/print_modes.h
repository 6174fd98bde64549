// print_modes.h - which combinations of print-mode settings the printer offers.
//
// Setting 4 is the print-mode family, setting 9 its variant, setting 5 the
// medium, setting 8 the quality step and setting 6 the direction. The choice
// tree, the print-mode tree and the layout key rows all enumerate these same
// combinations, so they are stated once, here.
#pragma once

#include <cstdint>
#include <vector>

namespace hvl::imagegen {

// Setting 5, in the order of its static choice list.
inline const std::vector<int32_t> kAllMedia = {1, 271, 277, 261, 279, 259, 273, 258, 2, 263, 383};

inline std::vector<int32_t> OfferedFamilies() { return {1, 2, 3}; }

// Setting 9 with each family.
inline std::vector<int32_t> OfferedVariants(int32_t family) {
    return family == 2 ? std::vector<int32_t>{2} : std::vector<int32_t>{0, 1};
}

// Setting 5 with each family, in list order.
inline std::vector<int32_t> OfferedMedia(int32_t family) {
    return family == 3 ? std::vector<int32_t>{271, 277, 279} : kAllMedia;
}

// Setting 8 with a family and medium: the media 1, 263 and 383 take every
// step, 271 all but the last, the others only the first one or two.
inline std::vector<int32_t> OfferedQualities(int32_t family, int32_t medium) {
    const bool everyStep = medium == 1 || medium == 263 || medium == 383;
    if (family == 1) {
        return everyStep ? std::vector<int32_t>{1, 3, 5}
                         : medium == 271 ? std::vector<int32_t>{1, 3} : std::vector<int32_t>{1};
    }
    if (family == 2) {
        return everyStep ? std::vector<int32_t>{1, 2, 3, 4, 5}
                         : medium == 271 ? std::vector<int32_t>{1, 2, 3, 4}
                                         : std::vector<int32_t>{1, 2};
    }
    return {1};
}

// Setting 6 with each family.
inline std::vector<int32_t> OfferedDirections(int32_t family) {
    return family == 3 ? std::vector<int32_t>{1, 3} : std::vector<int32_t>{1, 2, 3};
}

}  // namespace hvl::imagegen
