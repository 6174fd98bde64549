// model_drv_paper.cpp - the paper table: one guard per paper-size code
// (setting 28) with the sheet size, the printable area and the paper-size
// command of bundle 0x1019, by whether the sheet is fed with no margin
// (setting 52 = 5) or not.
#include <optional>
#include <string>

#include "engine/commands/paper_figures.h"
#include "model/model.h"

namespace hvl::imagegen {
namespace {

// The figures of one feed that the sheet size does not give: measured on
// the printer.
struct FeedEnds {
    int32_t bottom;    // 0x1002 bottom margin
    int32_t lastByte;  // the paper-size command's last byte
};

// The figures of one feed: 0x1001 printable width and length, 0x1002 top
// and bottom margin, and the paper-size command's length and width (in
// sixtieths of an inch) with its last byte.
struct Feed {
    int32_t width, length;
    int32_t top, bottom;
    int32_t commandLength, commandWidth, lastByte;
};

// How a size's feeds are figured: derived from the sheet size as the
// library derives a user-defined size's (the printable width limited), with
// the measured ends of each feed; a bordered feed measured whole replaces
// the derived one.
struct Feeds {
    FeedEnds borderless;  // setting 52 = 5
    FeedEnds bordered;    // any other setting 52
    std::optional<Feed> measuredBordered = std::nullopt;
};

struct Sheet {
    int32_t width, length;  // 0x1003, hundredths of a millimetre
};

// One paper size: everything the model says of one setting-28 code. The
// generator derives from this table, in its order, the paper-size lists
// 0x1011 (every row) and 0x1010 (the rows with feed figures), the static
// list of setting 28 with its labels, the 0x500E details, the paper table's
// guards and the codes' names.
struct PaperSize {
    int32_t code;           // setting 28
    const char* name;       // the device mode's name of the code; null for the driver's own codes
    int32_t listLabel;      // the code's label in the static list of setting 28
    int32_t detail;         // 0x500E, the detail word of the paper choice lists
    std::optional<Sheet> sheet;  // none: a user-defined size, its figures computed from the caller's
                                 // width and length settings
    std::optional<Feeds> feeds;  // without them a size is offered but needs no size command of its own
    Where where{};          // the model line of the row, set by Row
};

// A row of the paper table, remembering the line it is written on.
constexpr PaperSize Row(PaperSize size, Where where = Where::current()) {
    size.where = where;
    return size;
}

// The two ends the printer was measured to take, by their bottom margin.
constexpr FeedEnds kMeasured340{.bottom = 340, .lastByte = 0x00};
constexpr FeedEnds kMeasured640{.bottom = 640, .lastByte = 0x07};

// The order of the paper-size lists; the user-defined size comes last.
const PaperSize kPaperSizes[] = {
    Row({.code = 11, .name = "A5", .listLabel = 15762, .detail = 15712,
         .sheet = Sheet{.width = 14800, .length = 21000}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured340}}),
    Row({.code = 9, .name = "A4", .listLabel = 15760, .detail = 15710,
         .sheet = Sheet{.width = 21000, .length = 29700}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured340}}),
    Row({.code = 13, .name = "B5", .listLabel = 15767, .detail = 15717,
         .sheet = Sheet{.width = 18200, .length = 25700}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured340}}),
    Row({.code = 1, .name = "Letter", .listLabel = 15751, .detail = 15701,
         .sheet = Sheet{.width = 21590, .length = 27940}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured640}}),
    Row({.code = 5, .name = "Legal", .listLabel = 15755, .detail = 15705,
         .sheet = Sheet{.width = 21590, .length = 35560}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured640}}),
    Row({.code = 260, .name = nullptr, .listLabel = 15780, .detail = 15730,
         .sheet = Sheet{.width = 24130, .length = 10477}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured640}}),
    Row({.code = 261, .name = nullptr, .listLabel = 15781, .detail = 15731,
         .sheet = Sheet{.width = 22000, .length = 11000}, .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured640}}),
    // The bordered figures of this size are measured, not derived.
    Row({.code = 275, .name = nullptr, .listLabel = 15792, .detail = 15742,
         .sheet = Sheet{.width = 11960, .length = 21590},
         .feeds = Feeds{.borderless = kMeasured340, .bordered = kMeasured340,
                        .measuredBordered = Feed{.width = 10944, .length = 16002, .top = 2794, .bottom = 508,
                                                 .commandLength = 437, .commandWidth = 259, .lastByte = 0x04}}}),
    Row({.code = 8, .name = "A3", .listLabel = 15758, .detail = 15708,
         .sheet = Sheet{.width = 29700, .length = 42000}, .feeds = std::nullopt}),
    Row({.code = 66, .name = "A2", .listLabel = 15757, .detail = 15707,
         .sheet = Sheet{.width = 42000, .length = 59400}, .feeds = std::nullopt}),
    Row({.code = 12, .name = "B4", .listLabel = 15765, .detail = 15715,
         .sheet = Sheet{.width = 25700, .length = 36400}, .feeds = std::nullopt}),
    Row({.code = 257, .name = nullptr, .listLabel = 15764, .detail = 15714,
         .sheet = Sheet{.width = 36400, .length = 51500}, .feeds = std::nullopt}),
    Row({.code = 3, .name = "Tabloid", .listLabel = 15769, .detail = 15719,
         .sheet = Sheet{.width = 27940, .length = 43180}, .feeds = std::nullopt}),
    Row({.code = 24, .name = "C-size sheet", .listLabel = 15793, .detail = 15743,
         .sheet = Sheet{.width = 43180, .length = 55880}, .feeds = std::nullopt}),
    Row({.code = 262, .name = nullptr, .listLabel = 15782, .detail = 15732,
         .sheet = Sheet{.width = 34290, .length = 43180}, .feeds = std::nullopt}),
    Row({.code = 272, .name = nullptr, .listLabel = 15789, .detail = 15739,
         .sheet = Sheet{.width = 22860, .length = 33782}, .feeds = std::nullopt}),
    Row({.code = 273, .name = nullptr, .listLabel = 15790, .detail = 15740,
         .sheet = Sheet{.width = 22270, .length = 35560}, .feeds = std::nullopt}),
    Row({.code = 274, .name = nullptr, .listLabel = 15791, .detail = 15741,
         .sheet = Sheet{.width = 32900, .length = 48300}, .feeds = std::nullopt}),
    Row({.code = 256, .name = "user-defined size", .listLabel = 15744, .detail = 15744,
         .sheet = std::nullopt, .feeds = std::nullopt}),
};

std::string PaperCodeName(const PaperSize& size) {
    if (size.name != nullptr) return size.name;
    return "driver's paper code " + std::to_string(size.code);
}

// A feed's figures from the sheet size, through the library's own rules.
Feed DerivedFeed(const Sheet& sheet, bool borderless, const FeedEnds& ends) {
    return Feed{.width = PrintableWidth(sheet.width, true),
                .length = PrintableLength(sheet.length, borderless),
                .top = TopMarginOf(borderless),
                .bottom = ends.bottom,
                .commandLength = PaperLengthFigure(sheet.length, borderless),
                .commandWidth = PaperWidthFigure(sheet.width),
                .lastByte = ends.lastByte};
}

// A pair of 16-bit figures: signed where they fit, unsigned above 32767.
Ref Figures(uint16_t id, int32_t a, int32_t b, const Where& where) {
    return (a > 32767 || b > 32767) ? UInt16(id, {a, b}, where) : Int16(id, {a, b}, where);
}

// ESC ( p: the paper's length and width, high byte first.
Ref PaperSizeCommand(const Feed& feed, const Where& where) {
    const auto high = [](int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); };
    const auto low = [](int32_t v) { return static_cast<uint8_t>(v & 0xFF); };
    return Bytes(kFragmentItem, {0x1B, 0x28, 0x70, 0x08, 0x00,
                          high(feed.commandLength), low(feed.commandLength), 0x00, 0x00,
                          high(feed.commandWidth), low(feed.commandWidth), 0x00,
                          static_cast<uint8_t>(feed.lastByte)}, where);
}

Ref FeedLeaves(const Feed& feed, bool withLength, const Where& where) {
    std::vector<Ref> leaves = {
        Figures(0x1001, feed.width, feed.length, where),
        Int16(0x1002, {feed.top, feed.bottom}, where),
        PaperSizeCommand(feed, where),
    };
    if (withLength) {
        // The length figure of the command, as one number.
        leaves.push_back(feed.commandLength <= 255 ? UInt8(0x1033, {feed.commandLength}, where)
                                                   : Int16(0x1033, {feed.commandLength}, where));
    }
    return Seq(leaves, where);
}

Ref SizeGuard(const PaperSize& size, const Sheet& sheet) {
    const Where& where = size.where;
    std::vector<Ref> children = {
        Int16(0x500E, {size.detail}, where),
        Figures(0x1003, sheet.width, sheet.length, where),
    };
    if (size.feeds) {
        const Feeds& feeds = *size.feeds;
        const Feed borderless = DerivedFeed(sheet, true, feeds.borderless);
        const Feed bordered = feeds.measuredBordered.value_or(DerivedFeed(sheet, false, feeds.bordered));
        children.push_back(Switch(52, {
            Case(kBorderlessSource, FeedLeaves(borderless, true, where), where),
            Default(FeedLeaves(bordered, false, where), where),
        }, where));
    }
    return Guard(static_cast<uint16_t>(size.code), children, where);
}

// A user-defined size: its figures and command are computed from the
// caller's width and length settings.
Ref UserDefinedGuard(const PaperSize& size) {
    const Where& where = size.where;
    const Ref area = Computed(0x1004, ComputedKind::MarginTable, where);
    const Ref command = Computed(kFragmentItem, ComputedKind::PaperFormat, where);
    return Guard(static_cast<uint16_t>(size.code), {
        Int16(0x500E, {size.detail}, where),
        Switch(52, {
            Case(kBorderlessSource, Seq({area, command, Computed(0x1033, ComputedKind::LengthFigure, where)}, where),
                 where),
            Default(Seq({area, command}, where), where),
        }, where),
    }, where);
}

}  // namespace

Ref DescribePaperTable(ImageModel& m) {
    std::vector<Ref> guards;
    std::vector<SettingCode> codes;
    std::vector<ChoiceValue> choices;
    for (const PaperSize& size : kPaperSizes) {
        guards.push_back(size.sheet ? SizeGuard(size, *size.sheet) : UserDefinedGuard(size));
        codes.push_back(SettingCode{size.code, PaperCodeName(size)});
        choices.push_back(ChoiceValue{static_cast<uint16_t>(size.code), size.listLabel});
    }
    const Ref table = Guarded(28, guards);
    Items(m, {0x1001, 0x1002, 0x1003, 0x1004, 0x1033, 0x500E}, table);
    DescribeSetting(m, 28, "paper-size code: the device mode's paper number where one exists, else the driver's own",
                    codes);
    ChoiceList(m, 28, choices);
    DescribeSetting(m, 52, "paper feed: 5 feeds the sheet with no margin, any other value with the printer's margins");
    Describe(m, 0x1001, Answer::Numbers, "two figures by the paper-size code in setting 28 and setting 52, for the codes with feed figures");
    Describe(m, 0x1002, Answer::Numbers, "two figures by the paper-size code in setting 28 and setting 52, for the codes with feed figures");
    Describe(m, 0x1003, Answer::Numbers, "paper size: width and length in hundredths of a millimetre, by the paper-size code in setting 28");
    Describe(m, 0x1004, Answer::Numbers, "four numbers computed from settings 29, 30 and 52, for paper-size code 256");
    Describe(m, 0x1033, Answer::Numbers, "length figure of the paper-size command, by setting 28 when setting 52 is 5");
    Describe(m, 0x500E, Answer::Numbers, "number of each paper-size code (setting 28), the detail word of the paper choice lists");
    return table;
}

void DescribePaperLists(ImageModel& m) {
    std::vector<int32_t> offered;
    std::vector<int32_t> fed;
    for (const PaperSize& size : kPaperSizes) {
        offered.push_back(size.code);
        if (size.feeds || !size.sheet) fed.push_back(size.code);
    }
    Item(m, 0x1010, Int16(0x1010, fed));
    Describe(m, 0x1010, Answer::ChoiceList, "the paper-size codes (setting 28) of item 0x1011 that carry feed figures, and 256; detail from item 0x500E");
    Item(m, 0x1011, Int16(0x1011, offered));
    Describe(m, 0x1011, Answer::ChoiceList, "every paper-size code (setting 28) of the paper table; detail from item 0x500E, flag 0 for the codes item 0x1010 lists");
}

}  // namespace hvl::imagegen
