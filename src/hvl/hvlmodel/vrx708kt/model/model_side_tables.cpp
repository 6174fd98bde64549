// model_side_tables.cpp - the Drv side tables: the bundles of command
// pieces, the static choice lists and the layout records.
#include <string>
#include <utility>

#include "model/model.h"
#include "model/print_modes.h"

namespace hvl::imagegen {
namespace {

// ESC ( l with the ink arrangement of setting 7; its last parameter byte is
// the first piece of the next member.
Ref InkArrangement() {
    // The 02 00 after ESC ( l announces two parameter bytes: the one here, 0x14 under ink setting
    // 7 or 0x11 under 4, and the one MediumByte supplies.
    return Guarded(7, {
        Guard(7, {Bytes(kFragmentItem, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14})}),
        Guard(4, {Bytes(kFragmentItem, {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x11})}),
    });
}

// The byte that completes ESC ( l: fixed for a borderless feed, else by medium.
Ref MediumByte() {
    const auto piece = [](uint8_t byte) { return Bytes(kFragmentItem, {byte}); };
    std::vector<Alt> byMedium;
    // The predicate keeps every medium, and the codes come back sorted, so the inner selector gets
    // one case per row of kMedia in ascending code order.
    for (const int32_t code : AscendingMediaWhere([](const Medium&) { return true; })) {
        byMedium.push_back(Case(code, piece(MediumOf(code).arrangementByte)));
    }
    // For example, setting 52 at 5 yields 0xD0 whatever the medium; otherwise medium 271 yields
    // 0xB0 and medium 1 yields 0x00.
    return Switch(52, {
        Case(5, piece(0xD0)),
        Default(Switch(5, byMedium)),
    });
}

}  // namespace

// Builds each command piece once, registers it as its own tree under the fragment item, and then
// gathers the pieces into the five bundles that the page commands answer with.
void DescribeBundles(ImageModel& m, const FragmentTrees& fragments) {
    // Page start sends ESC ( a and ESC ( b, each with parameter 01; page end sends the same pair
    // with 00.
    const Ref pageStart = Bytes(kFragmentItem, {0x1B, 0x28, 0x61, 0x01, 0x00, 0x01,
                                         0x1B, 0x28, 0x62, 0x01, 0x00, 0x01});
    const Ref inks = InkArrangement();
    const Ref mediumByte = MediumByte();
    const Ref statusStart = Bytes(kFragmentItem, {0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x0F});
    // Setting 79 is masked to bit 0x800000 before the case is matched, so 0x800003 masks to
    // 0x800000 and emits the flag command.
    const Ref flags = Masked(79, 0x800000, {Case(0x800000, Computed(kFragmentItem, ComputedKind::FlagCommand))});
    // Two parameter bytes, 00 01, and then the form feed 0x0C.
    const Ref pageEject = Bytes(kFragmentItem, {0x1B, 0x28, 0x65, 0x02, 0x00, 0x00, 0x01, 0x0C});
    const Ref pageEnd = Bytes(kFragmentItem, {0x1B, 0x28, 0x61, 0x01, 0x00, 0x00,
                                       0x1B, 0x28, 0x62, 0x01, 0x00, 0x00});
    const Ref reset = Bytes(kFragmentItem, {0x1B, 0x40});
    // The pieces that belong to no item of their own hang under node 0, so
    // that every piece of 0x5008 lies in that item's tree.
    for (const Ref& piece : {pageStart, inks, mediumByte, statusStart, flags, pageEject,
                             pageEnd, reset}) {
        Tree(m, piece);
    }
    // The bundles search their members for these pieces; the item itself
    // is never looked up through the index.
    ItemOverEveryTree(m, kFragmentItem);
    Describe(m, kFragmentItem, Answer::Commands, "command fragments that the bundles gather from their members");

    // Member order is output order: the inks piece must come directly before mediumByte, because
    // its ESC ( l is completed only by that next byte.
    Bundle(m, 0x1019, {pageStart, fragments.printModes, fragments.paperSizes, inks, mediumByte});
    Describe(m, 0x1019, Answer::Commands,
             "ESC ( a and ESC ( b, the print-mode commands (ESC ( c, ESC ( d, ESC ( t) by settings 4, 9, 5, "
             "81, 8 and 6, the paper-size command (ESC ( p) by setting 28, and ESC ( l by settings 7, 52 and 5");
    Bundle(m, 0x1018, {statusStart, flags});
    Describe(m, 0x1018, Answer::Commands,
             "ESC [ K and, when setting 79 has bit 0x800000, the flag command (ESC ( $)");
    Bundle(m, 0x101D, {pageEject});
    Describe(m, 0x101D, Answer::Commands, "ESC ( e and a form feed");
    Bundle(m, 0x101C, {pageEnd});
    Describe(m, 0x101C, Answer::Commands, "ESC ( a and ESC ( b, each with parameter 00");
    Bundle(m, 0x101B, {reset});
    Describe(m, 0x101B, Answer::Commands, "ESC @");
}

void DescribeChoiceLists(ImageModel& m) {
    // Each pair is a setting value and its list label, so setting 7 offers 7 and 4.
    ChoiceList(m, 7, {{7, 15302}, {4, 15301}});
    Describe(m, 0x1013, Answer::ChoiceList, "every choice of setting 7, from its static list; default from item 0x5002");
    std::vector<ChoiceValue> media;
    for (const Medium& medium : kMedia) {
        // The media list follows kMedia's table order, not ascending code order, and the largest
        // code, 383, fits the uint16_t value.
        media.push_back(ChoiceValue{static_cast<uint16_t>(medium.code), medium.listLabel});
    }
    ChoiceList(m, 5, media);
    Describe(m, 0x100F, Answer::ChoiceList, "every choice of setting 5, from its static list; default from item 0x5004");
    ChoiceList(m, 4, {{1, 15002}, {2, 15001}, {3, 15003}});
    Describe(m, 0x100D, Answer::ChoiceList,
             "every choice of setting 4, from its static list; detail from item 0x500C, flag from item 0x500B, "
             "default from item 0x5003");
}

namespace {

// Writes value as a little-endian 16-bit word at byte 2 * word, keeping only its low 16 bits; 360
// becomes 0x68, 0x01.
template <std::size_t N>
void PutWord(std::array<uint8_t, N>& record, std::size_t word, int32_t value) {
    record[2 * word] = static_cast<uint8_t>(value & 0xFF);
    record[2 * word + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Takes a byte offset, not a word index, and writes four bytes little-endian; 21590 (0x5456)
// becomes 56 54 00 00.
template <std::size_t N>
void PutLong(std::array<uint8_t, N>& record, std::size_t offset, int32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        record[offset + i] = static_cast<uint8_t>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

// Record A: the raster setup of one key row.
std::array<uint8_t, kLayoutRecordASize> RasterRecord(int32_t family, int32_t variant,
                                                     int32_t medium, int32_t quality,
                                                     int32_t direction) {
    // The zero fill leaves every byte past word 13 at 0, and the record must hold at least 28
    // bytes for words 0 to 13.
    std::array<uint8_t, kLayoutRecordASize> r{};
    struct FamilyWords { int32_t w2, w4, w5; };
    // Family 1 gives 8, 1, 0; family 2 gives 7, 1, 0; any other family, including 3, gives 9, 2,
    // 128.
    const FamilyWords words = family == 1 ? FamilyWords{8, 1, 0}
                              : family == 2 ? FamilyWords{7, 1, 0} : FamilyWords{9, 2, 128};
    const bool draft = quality == 5;
    PutWord(r, 0, 72);
    PutWord(r, 1, MediumOf(medium).rasterIndex);
    PutWord(r, 2, words.w2);
    PutWord(r, 3, 256);
    PutWord(r, 4, words.w4);
    PutWord(r, 5, words.w5);
    PutWord(r, 6, quality == 1 || quality == 2 ? 1 : 0);
    PutWord(r, 7, direction == 1 ? 1 : 0);
    PutWord(r, 8, variant);
    PutWord(r, 9, draft ? 180 : 360);
    PutWord(r, 10, draft ? 180 : 360);
    // Apart from draft, 720 is chosen only for family 2 at quality 1 or 3; family 1 at quality 1
    // gets 360.
    PutWord(r, 11, draft ? 180 : family == 2 && (quality == 1 || quality == 3) ? 720 : 360);
    PutWord(r, 12, draft ? 180 : 360);
    PutWord(r, 13, 2);
    return r;
}

// Record C: the margin setup, by ink group (w1) and margin step (w3).
struct MarginSetup {
    int32_t inkGroup;
    int32_t step;
};
// A row's position in this array is the record C number that key rows store, and record C is
// pushed in the same order, so reordering this array changes every record C a row names.
constexpr MarginSetup kMarginSetups[] = {
    {7, 0}, {7, 10}, {7, 20}, {4, 0}, {4, 10}, {4, 20}, {7, 5}, {7, 15}, {4, 5}, {4, 15},
};

// Bytes 4 to 7 stay zero; the two longs go at bytes 8 and 12.
std::array<uint8_t, kLayoutRecordCSize> MarginRecord(const MarginSetup& setup) {
    std::array<uint8_t, kLayoutRecordCSize> r{};
    PutWord(r, 0, 13);
    PutWord(r, 1, setup.inkGroup);
    PutWord(r, 2, 3);
    PutWord(r, 3, setup.step);
    PutLong(r, 8, 21590);
    PutLong(r, 12, 27940);
    return r;
}

uint16_t MarginRecordFor(ImageModel& m, int32_t medium, int32_t quality) {
    const int32_t inkGroup = MediumOf(medium).defaultInkSet;
    // Quality steps 1 to 5 map to steps 0, 5, 10, 15 and 20; medium 261, whose ink group is 4, at
    // quality 2 gives {4, 5}, which is index 8.
    const int32_t step = 5 * (quality - 1);
    for (std::size_t i = 0; i < std::size(kMarginSetups); ++i) {
        if (kMarginSetups[i].inkGroup == inkGroup && kMarginSetups[i].step == step) {
            return static_cast<uint16_t>(i);
        }
    }
    // The problem is recorded and record 0 is returned, so the row is still written and the build
    // can go on to report further problems.
    ModelProblem(m, "layout key row of medium " + std::to_string(medium) + ", quality step " +
                        std::to_string(quality) + ": found no margin record; expected one in "
                        "kMarginSetups for ink group " + std::to_string(inkGroup) + ", step " +
                        std::to_string(step));
    return 0;
}

}  // namespace

// One key row per print mode and direction, in the order of the families
// and variants, the media list, the quality steps and direction 2 before 1.
// The third family prints in one direction only.
void DescribeLayoutTable(ImageModel& m) {
    LayoutModel& layout = m.layout;
    for (const int32_t family : OfferedFamilies()) {
        for (const int32_t variant : OfferedVariants(family)) {
            for (const int32_t medium : OfferedMedia(family)) {
                for (const int32_t quality : OfferedQualities(family, medium)) {
                    // The third family gets direction 1 only, and every other family gets 2 before
                    // 1, which fixes the row order.
                    const std::vector<int32_t> directions =
                        family == 3 ? std::vector<int32_t>{1} : std::vector<int32_t>{2, 1};
                    for (const int32_t direction : directions) {
                        LayoutKey key{};
                        key.setting4 = static_cast<int16_t>(family);
                        key.setting9 = static_cast<int16_t>(variant);
                        key.setting5 = static_cast<int16_t>(medium);
                        key.setting8 = static_cast<int16_t>(quality);
                        key.setting6 = static_cast<int16_t>(direction);
                        key.setting81 = 0;
                        // The row count before this row matches the position of the RasterRecord
                        // pushed just below, as long as layout.keys and layout.recordsA grow one
                        // for one.
                        key.recordA = static_cast<uint16_t>(layout.keys.size());
                        key.recordB = 0;
                        key.recordC = MarginRecordFor(m, medium, quality);
                        key.recordD = 0;
                        LayoutRow(m, key);
                        layout.recordsA.push_back(
                            RasterRecord(family, variant, medium, quality, direction));
                    }
                }
            }
        }
    }
    // One empty record B and one empty record D sit at index 0, the only index any row names for
    // them.
    layout.recordsB.push_back({});
    for (const auto& setup : kMarginSetups) {
        layout.recordsC.push_back(MarginRecord(setup));
    }
    layout.recordsD.push_back({});
    Describe(m, 0x101E, Answer::LayoutRecord,
             "records A, B, C and D of the key row that settings 4, 9, 5, 8, 6 and 81 choose");
}

}  // namespace hvl::imagegen
