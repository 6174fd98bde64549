// model_drv_print_modes.cpp - the choice tree, the print-mode tree and the
// setting-4 group: the print-mode choices a user may make, level by level,
// the figures and printer commands of each print mode, and the per-family
// values the choice lists read.
#include <map>
#include <string>

#include "model/model.h"
#include "model/print_modes.h"

namespace hvl::imagegen {
namespace {

// True only when the medium's entry marks it as taking every quality step. The result picks the
// default quality here and decides which kModeFigures rows apply.
bool TakesEveryStep(int32_t medium) { return MediumOf(medium).steps == MediumSteps::Every; }

// ---- The choice tree ----------------------------------------------------
//
// Each level holds the list of the choices it offers and the default pair
// of that list, then a switch on the level's setting that leads on. There is
// no DefaultCase: a setting value the level does not offer has no choices
// below it.

// The quality step a family and medium start out with.
int32_t DefaultQuality(int32_t family, int32_t medium) {
    // A medium that does not take every step starts at quality step 1, whatever the family.
    if (!TakesEveryStep(medium)) {
        return 1;
    }
    // On a medium that takes every step, family 1 starts at step 3 and every other family at step
    // 4. For example, family 2 on such a medium gets the default pair {4, 1}.
    return family == 1 ? 3 : 4;
}

// Builds the quality level under one family and medium. It holds the list of offered steps, the
// default pair, and a switch on setting 8 with one case per offered step. Every case leads to the
// same speed level, and a step not returned by OfferedQualities has no choices below it.
Ref ChoiceQualityLevel(int32_t family, int32_t medium, const Ref& speedLevel) {
    // Read once, so the list item and the switch cases come from the same vector and cannot
    // disagree.
    const auto qualities = OfferedQualities(family, medium);
    return Seq({
        Int8(0x1016, qualities),
        Int8(0x5005, {DefaultQuality(family, medium), 1}),
        Switch(8, {Cases(qualities, speedLevel)}),
    });
}

// Builds everything below one family: the media list with its default, then for each medium a
// one-choice level on setting 81 with the quality level beneath it.
Ref ChoiceFamilyLevel(int32_t family) {
    // One speed level is shared by every medium and quality of the family. Family 3 offers {3, 1},
    // the others {3, 2, 1}, and all of them default to 3.
    const Ref speedLevel = Seq({
        Int8(0x1014, family == 3 ? std::vector<int32_t>{3, 1} : std::vector<int32_t>{3, 2, 1}),
        Int8(0x500D, {3, 1}),
    });
    std::vector<Alt> byMedium;
    // OfferedMedia is called again below for the 0x100E list, so both calls must yield the same
    // media for the list and the switch cases to match.
    for (const int32_t medium : OfferedMedia(family)) {
        // Setting 81 offers only the value 0, so the quality level is reached only when setting 81
        // is 0.
        byMedium.push_back(Case(medium, Seq({
            Int8(0x104D, {0}),
            Int8(0x5010, {0, 1}),
            Switch(81, {Case(0, ChoiceQualityLevel(family, medium, speedLevel))}),
        })));
    }
    // Family 3's default for 0x5004 is {271, 1} as a 16-bit item, because 271 does not fit a byte.
    // Other families default to {1, 1} as an 8-bit item.
    return Seq({
        Int16(0x100E, OfferedMedia(family)),
        family == 3 ? Int16(0x5004, {271, 1}) : Int8(0x5004, {1, 1}),
        Switch(5, byMedium),
    });
}

// ---- The print-mode tree ------------------------------------------------

enum class Media : uint8_t { Any, EveryStep, Others };

// The values of 0x5006 and 0x5007 for each offered quality step.
struct ModeFigures {
    int32_t family;
    // An Any row matches every medium, while EveryStep and Others rows split the media by
    // TakesEveryStep.
    Media media;
    int32_t quality;
    int32_t value5006;
    int32_t value5007;
};
// Rows are matched first-found, so each offered step of a family needs either one Any row or both
// an EveryStep and an Others row. A step with no row is reported by ModeByQuality and left out of
// the print-mode tree.
constexpr ModeFigures kModeFigures[] = {
    {1, Media::Any, 1, 1, -4},       {1, Media::Any, 3, 2, -3},
    {1, Media::Any, 5, 3, -2},
    {2, Media::EveryStep, 1, 0, -4}, {2, Media::EveryStep, 2, 1, -4},
    {2, Media::EveryStep, 3, 0, -4}, {2, Media::EveryStep, 4, 2, -3},
    {2, Media::EveryStep, 5, 3, -2},
    {2, Media::Others, 1, 1, -4},    {2, Media::Others, 2, 2, -3},
    {2, Media::Others, 3, 0, -3},    {2, Media::Others, 4, 0, -3},
    {3, Media::Any, 1, 1, -4},
};

// Scans linearly and returns the first row whose family, quality and media class match, or nullptr
// if none does. For example, family 2, quality 4 on a medium not taking every step matches {2,
// Others, 4, 0, -3}.
const ModeFigures* FindModeFigures(int32_t family, int32_t medium, int32_t quality) {
    for (const auto& row : kModeFigures) {
        // A row that is not Any matches only when its EveryStep flag equals the medium's.
        const bool mediaMatch = row.media == Media::Any ||
                                (row.media == Media::EveryStep) == TakesEveryStep(medium);
        if (row.family == family && row.quality == quality && mediaMatch) {
            return &row;
        }
    }
    return nullptr;
}

// The first parameter of ESC ( c: the dot arrangement of family and variant.
uint8_t DotArrangement(int32_t family, int32_t variant) {
    // Family 1 variant 0 and all of family 3 give 0x10, and every other case gives 0x11.
    // PrintModes also groups variants by this value.
    return (family == 1 && variant == 0) || family == 3 ? 0x10 : 0x11;
}

// ESC ( c (dots), ESC ( d (resolution) and ESC ( t (timing) of one mode.
Ref PrintModeCommand(int32_t family, int32_t variant, int32_t medium, int32_t quality) {
    const uint8_t dots = DotArrangement(family, variant);
    // The medium's mode code goes in the high nibble, so it must be 0 to 15, and bit 0 is set for
    // steps 1 and 2. For example, mode code 2 gives 0x21 at step 1 and 0x20 at step 3.
    const auto mode = static_cast<uint8_t>((MediumOf(medium).modeCode << 4) | (quality <= 2 ? 1 : 0));
    // Only family 2 at steps 1 and 3 uses 720; every other combination uses 360.
    const int32_t resolution = family == 2 && (quality == 1 || quality == 3) ? 720 : 360;
    // The resolution is split high byte first into the last two parameters: 720 gives 0x02, 0xD0
    // and 360 gives 0x01, 0x68.
    const auto high = static_cast<uint8_t>(resolution >> 8);
    const auto low = static_cast<uint8_t>(resolution & 0xFF);
    // Family 3 sends timing parameters 0x02, 0x80, 0x02, and other families send 0x01, 0x00, 0x01.
    const bool wide = family == 3;
    return Bytes(kFragmentItem, {
        0x1B, 0x28, 0x63, 0x03, 0x00, dots, mode, 0x00,
        0x1B, 0x28, 0x64, 0x04, 0x00, 0x01, 0x68, high, low,
        0x1B, 0x28, 0x74, 0x03, 0x00, wide ? uint8_t{0x02} : uint8_t{0x01},
        wide ? uint8_t{0x80} : uint8_t{0x00}, wide ? uint8_t{0x02} : uint8_t{0x01},
    });
}

// Builds the setting-8 switch for one family, variant and medium, with one case per offered step
// that has a figures row. Under each step come the label and detail words, 0x1015, the shared
// nozzle item, and a setting-6 switch. Every offered direction in that switch leads to the same
// resolution and command.
Ref ModeByQuality(ImageModel& m, int32_t family, int32_t variant, int32_t medium,
                  const Ref& nozzleUse) {
    std::vector<Alt> byQuality;
    for (const int32_t quality : OfferedQualities(family, medium)) {
        const ModeFigures* figures = FindModeFigures(family, medium, quality);
        // The missing row is reported and the step skipped, so the step is still a choice in
        // 0x1016 but has no print-mode case.
        if (figures == nullptr) {
            ModelProblem(m, "items 0x5006 and 0x5007: found no figures for family " +
                                std::to_string(family) + ", medium " + std::to_string(medium) +
                                ", quality step " + std::to_string(quality) +
                                "; expected a row of kModeFigures for every offered step");
            continue;
        }
        // Step 5 gives 180 by 180 as an unsigned 8-bit item. Other steps give 360 by 360 as a
        // 16-bit item, because 360 exceeds a byte.
        const Ref resolution = quality == 5 ? UInt8(0x1008, {180, 180}) : Int16(0x1008, {360, 360});
        byQuality.push_back(Case(quality, Seq({
            Int8(0x5006, {figures->value5006}),
            Int8(0x5007, {figures->value5007}),
            Int8(0x1015, family == 3 ? std::vector<int32_t>{0, 1, 0, 0}
                                     : std::vector<int32_t>{quality, quality, 0, 0}),
            nozzleUse,
            Switch(6, {Cases(OfferedDirections(family),
                             Seq({resolution,
                                  PrintModeCommand(family, variant, medium, quality)}))}),
        })));
    }
    return Switch(8, byQuality);
}

// Repeats the medium and setting-81 levels of the choice tree, so each mode sits under the same
// setting values as its choices.
Ref ModeByMedium(ImageModel& m, int32_t family, int32_t variant, const Ref& nozzleUse) {
    std::vector<Alt> byMedium;
    for (const int32_t medium : OfferedMedia(family)) {
        byMedium.push_back(Case(medium, Switch(81, {
            Case(0, ModeByQuality(m, family, variant, medium, nozzleUse)),
        })));
    }
    return Switch(5, byMedium);
}

// The switch on the family; variants whose commands are the same share
// one subtree.
Ref PrintModes(ImageModel& m) {
    // One node is reused under every mode, so the pair is the same for every setting combination.
    const Ref nozzleUse = UInt8(0x1038, {33, 161});
    std::vector<Alt> byFamily;
    for (const int32_t family : OfferedFamilies()) {
        // An ordered map, so variant groups come out sorted by dot arrangement, and variants with
        // equal arrangements fall into one group.
        std::map<uint8_t, std::vector<int32_t>> variantsByDots;
        for (const int32_t variant : OfferedVariants(family)) {
            variantsByDots[DotArrangement(family, variant)].push_back(variant);
        }
        std::vector<Alt> byVariant;
        for (const auto& [dots, variants] : variantsByDots) {
            // Commands depend on the variant only through DotArrangement, so building with the
            // group's first variant gives the same bytes as any other variant in the group. For
            // example, all of family 2's variants give 0x11 and share one case.
            byVariant.push_back(Cases(variants, ModeByMedium(m, family, variants.front(), nozzleUse)));
        }
        byFamily.push_back(Case(family, Switch(9, byVariant)));
    }
    return Switch(4, byFamily);
}

}  // namespace

// Describes settings 4, 9, 5, 8 and 6, builds the choice tree and binds its ten items. Every
// variant of a family leads to the same family level, since the choices do not differ by variant.
void DescribeChoiceTree(ImageModel& m) {
    DescribeSetting(m, 4, "print-mode family: the first level of the choice and print-mode trees and of the layout keys");
    DescribeSetting(m, 9, "variant of the print-mode family (setting 4)");
    DescribeSetting(m, 5, "medium");
    DescribeSetting(m, 8, "quality step of the print mode");
    DescribeSetting(m, 6, "print direction");
    std::vector<Alt> byFamily;
    for (const int32_t family : OfferedFamilies()) {
        byFamily.push_back(Case(family, Switch(9, {
            Cases(OfferedVariants(family), ChoiceFamilyLevel(family)),
        })));
    }
    const Ref choices = Seq({
        Int8(0x100C, OfferedFamilies()),
        Int8(0x5003, {1, 1}),
        Switch(4, byFamily),
    });
    // These ids are exactly the ones the tree's nodes carry, from the family list down to the
    // speed level.
    Items(m, {0x100C, 0x100E, 0x1014, 0x1016, 0x104D, 0x5003, 0x5004, 0x5005, 0x500D, 0x5010},
          choices);
    Describe(m, 0x100C, Answer::ChoiceList, "choices of setting 4; detail from item 0x500C, flag from item 0x500B, default from item 0x5003");
    Describe(m, 0x100E, Answer::ChoiceList, "choices of setting 5 by settings 4 and 9; default from item 0x5004");
    Describe(m, 0x1014, Answer::ChoiceList, "choices by settings 4, 9, 5, 81 and 8, without labels; default from item 0x500D");
    Describe(m, 0x1016, Answer::ChoiceList, "choices of setting 8 by settings 4, 9, 5 and 81; label from item 0x5006, detail from item 0x5007, default from item 0x5005");
    Describe(m, 0x104D, Answer::ChoiceList, "one choice, 0, by settings 4, 9 and 5; default from item 0x5010");
    Describe(m, 0x5003, Answer::Numbers, "default pair (value, mark) of the choice lists of setting 4");
    Describe(m, 0x5004, Answer::Numbers, "default pair (value, mark) of the choice lists of setting 5, by settings 4 and 9");
    Describe(m, 0x5005, Answer::Numbers, "default pair (value, mark) of items 0x1016 and 0x1017, by settings 4, 9, 5 and 81");
    Describe(m, 0x500D, Answer::Numbers, "default pair (value, mark) of item 0x1014, by settings 4, 9, 5, 81 and 8");
    Describe(m, 0x5010, Answer::Numbers, "default pair (value, mark) of items 0x104D and 0x104E");
}

// Builds the print-mode tree once, binds its five item ids to it and returns the same tree.
Ref DescribePrintModeTree(ImageModel& m) {
    const Ref printModes = PrintModes(m);
    Items(m, {0x1008, 0x1015, 0x1038, 0x5006, 0x5007}, Seq({printModes}));
    Describe(m, 0x1008, Answer::Numbers, "two figures by settings 4, 9, 5, 81, 8 and 6");
    Describe(m, 0x1015, Answer::Numbers, "four numbers by settings 4, 9, 5, 81 and 8");
    Describe(m, 0x1038, Answer::Numbers, "constant pair of numbers under every offered setting 4, 9, 5, 81 and 8");
    Describe(m, 0x5006, Answer::Numbers, "label word of each choice of item 0x1016, read with the choice in setting 8");
    Describe(m, 0x5007, Answer::Numbers, "detail word of each choice of item 0x1016, read with the choice in setting 8");
    return printModes;
}

// Setting 4 values 1, 2 and 3 each give their own 0x500C detail word, 0x500B flag and 0x103A
// number. Families 1 and 3 choose 0x1007 by variant (24 for variant 0, 8 for variant 1), while
// family 2 always answers 8.
void DescribeSettingFourGroup(ImageModel& m) {
    // Shared by families 1 and 3; a variant other than 0 or 1 has no case and so no 0x1007.
    const Ref dotsByVariant = Switch(9, {
        Case(0, Int8(0x1007, {24})),
        Case(1, Int8(0x1007, {8})),
    });
    Items(m, {0x1007, 0x103A, 0x500B, 0x500C}, Guarded(4, {
        Guard(1, {Int16(0x500C, {20001}), Int8(0x500B, {1}), Int8(0x103A, {1}), dotsByVariant}),
        Guard(2, {Int16(0x500C, {20002}), Int8(0x500B, {0}), Int8(0x103A, {2}), Int8(0x1007, {8})}),
        Guard(3, {Int16(0x500C, {20003}), Int8(0x500B, {1}), Int8(0x103A, {3}), dotsByVariant}),
    }));
    Describe(m, 0x1007, Answer::Numbers, "one number by settings 4 and 9");
    Describe(m, 0x103A, Answer::Numbers, "one number by setting 4");
    Describe(m, 0x500B, Answer::Numbers, "flag word of each choice of setting 4, read with the choice in setting 4");
    Describe(m, 0x500C, Answer::Numbers, "detail word of each choice of setting 4, read with the choice in setting 4");
}

}  // namespace hvl::imagegen
