// print_modes.h - which combinations of print-mode settings the printer offers.
//
// Setting 4 is the print-mode family, setting 9 its variant, setting 5 the
// medium, setting 8 the quality step and setting 6 the direction. The choice
// tree, the print-mode tree and the layout key rows all enumerate these same
// combinations, so they are stated once, here, with the one table of media.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hvl::imagegen {

// Which quality steps (setting 8) a medium takes.
enum class MediumSteps : uint8_t {
    Every,       // every step of the family
    AllButLast,  // all but the family's last
    Fewest,      // the first one (first family) or two (second family)
};

// One medium (setting 5): everything the model says of one code, read by
// the static list of setting 5, the choice and print-mode trees, the ink
// items, the bundle's ESC ( l and the layout records.
struct Medium {
    int32_t code;             // setting 5
    int32_t listLabel;        // its label in the static list of setting 5
    bool thirdFamily;         // offered with the third print-mode family too
    MediumSteps steps;        // the quality steps it takes
    int32_t defaultInkSet;    // setting 7's default (0x5002), also the ink group of its margin record
    bool denseInkLayout;      // 0x1026 answers the dense layout (21013) rather than the standard one
    uint8_t modeCode;         // the high four bits of ESC ( c's second parameter
    uint8_t arrangementByte;  // the byte that completes ESC ( l off a borderless feed
    int32_t rasterIndex;      // its position in the raster setup record (record A)
};

// In the order of setting 5's static choice list.
inline constexpr Medium kMedia[] = {
    {.code = 1, .listLabel = 15101, .thirdFamily = false, .steps = MediumSteps::Every, .defaultInkSet = 7,
     .denseInkLayout = false, .modeCode = 0, .arrangementByte = 0x00, .rasterIndex = 0},
    {.code = 271, .listLabel = 15117, .thirdFamily = true, .steps = MediumSteps::AllButLast, .defaultInkSet = 7,
     .denseInkLayout = false, .modeCode = 7, .arrangementByte = 0xB0, .rasterIndex = 16},
    {.code = 277, .listLabel = 15123, .thirdFamily = true, .steps = MediumSteps::Fewest, .defaultInkSet = 7,
     .denseInkLayout = true, .modeCode = 5, .arrangementByte = 0x60, .rasterIndex = 22},
    {.code = 261, .listLabel = 15107, .thirdFamily = false, .steps = MediumSteps::Fewest, .defaultInkSet = 4,
     .denseInkLayout = false, .modeCode = 6, .arrangementByte = 0x70, .rasterIndex = 6},
    {.code = 279, .listLabel = 15125, .thirdFamily = true, .steps = MediumSteps::Fewest, .defaultInkSet = 7,
     .denseInkLayout = true, .modeCode = 5, .arrangementByte = 0xC0, .rasterIndex = 24},
    {.code = 259, .listLabel = 15105, .thirdFamily = false, .steps = MediumSteps::Fewest, .defaultInkSet = 7,
     .denseInkLayout = true, .modeCode = 4, .arrangementByte = 0x50, .rasterIndex = 4},
    {.code = 273, .listLabel = 15119, .thirdFamily = false, .steps = MediumSteps::Fewest, .defaultInkSet = 7,
     .denseInkLayout = false, .modeCode = 3, .arrangementByte = 0x30, .rasterIndex = 18},
    {.code = 258, .listLabel = 15104, .thirdFamily = false, .steps = MediumSteps::Fewest, .defaultInkSet = 7,
     .denseInkLayout = false, .modeCode = 3, .arrangementByte = 0x30, .rasterIndex = 3},
    {.code = 2, .listLabel = 15102, .thirdFamily = false, .steps = MediumSteps::Fewest, .defaultInkSet = 7,
     .denseInkLayout = false, .modeCode = 2, .arrangementByte = 0x20, .rasterIndex = 1},
    {.code = 263, .listLabel = 15109, .thirdFamily = false, .steps = MediumSteps::Every, .defaultInkSet = 7,
     .denseInkLayout = true, .modeCode = 0, .arrangementByte = 0x80, .rasterIndex = 8},
    {.code = 383, .listLabel = 15128, .thirdFamily = false, .steps = MediumSteps::Every, .defaultInkSet = 4,
     .denseInkLayout = true, .modeCode = 1, .arrangementByte = 0x90, .rasterIndex = 128},
};

// The row of a medium code; every code the model asks about has one.
inline const Medium& MediumOf(int32_t code) {
    for (const Medium& medium : kMedia) {
        if (medium.code == code) return medium;
    }
    return kMedia[0];
}

// The media codes, in list order, that satisfy keep.
template <typename Keep>
std::vector<int32_t> MediaWhere(Keep keep) {
    std::vector<int32_t> codes;
    for (const Medium& medium : kMedia) {
        if (keep(medium)) codes.push_back(medium.code);
    }
    return codes;
}

// The same in ascending code order, as the selectors' cases are written.
template <typename Keep>
std::vector<int32_t> AscendingMediaWhere(Keep keep) {
    std::vector<int32_t> codes = MediaWhere(keep);
    std::sort(codes.begin(), codes.end());
    return codes;
}

inline std::vector<int32_t> OfferedFamilies() { return {1, 2, 3}; }

// Setting 9 with each family.
inline std::vector<int32_t> OfferedVariants(int32_t family) {
    return family == 2 ? std::vector<int32_t>{2} : std::vector<int32_t>{0, 1};
}

// Setting 5 with each family, in list order.
inline std::vector<int32_t> OfferedMedia(int32_t family) {
    return MediaWhere([family](const Medium& medium) { return family != 3 || medium.thirdFamily; });
}

// Setting 8 with a family and medium.
inline std::vector<int32_t> OfferedQualities(int32_t family, int32_t medium) {
    const MediumSteps steps = MediumOf(medium).steps;
    if (family == 1) {
        return steps == MediumSteps::Every        ? std::vector<int32_t>{1, 3, 5}
               : steps == MediumSteps::AllButLast ? std::vector<int32_t>{1, 3}
                                                  : std::vector<int32_t>{1};
    }
    if (family == 2) {
        return steps == MediumSteps::Every        ? std::vector<int32_t>{1, 2, 3, 4, 5}
               : steps == MediumSteps::AllButLast ? std::vector<int32_t>{1, 2, 3, 4}
                                                  : std::vector<int32_t>{1, 2};
    }
    return {1};
}

// Setting 6 with each family.
inline std::vector<int32_t> OfferedDirections(int32_t family) {
    return family == 3 ? std::vector<int32_t>{1, 3} : std::vector<int32_t>{1, 2, 3};
}

}  // namespace hvl::imagegen
