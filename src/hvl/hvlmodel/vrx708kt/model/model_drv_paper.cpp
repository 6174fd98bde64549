// model_drv_paper.cpp - the paper table: one guard per paper-size code
// (setting 28) with the sheet size, the printable area and the paper-size
// command of bundle 0x1019, by whether the sheet is fed with no margin
// (setting 52 = 5) or not.
#include <optional>
#include <string>

#include "model/model.h"

namespace hvl::imagegen {
namespace {

// The figures of one feed: 0x1001 printable width and length, 0x1002 top
// and bottom margin, and the paper-size command's length and width (in
// sixtieths of an inch) with its last byte.
struct Feed {
    int32_t width, length;
    int32_t top, bottom;
    int32_t commandLength, commandWidth, lastByte;
};

struct PaperSize {
    int32_t code;   // setting 28
    int32_t label;  // 0x500E
    int32_t sheetWidth, sheetLength;  // 0x1003
    std::optional<Feed> borderless;   // setting 52 = 5
    std::optional<Feed> bordered;     // any other setting 52
};

// In the order of the paper-size list 0x1011. The sizes without feed figures
// are offered but need no size command of their own.
const PaperSize kPaperSizes[] = {
    {11, 15712, 14800, 21000, Feed{14120, 21000, 0, 340, 497, 334, 0x00},
                              Feed{14120, 20000, 300, 340, 473, 334, 0x00}},
    {9, 15710, 21000, 29700, Feed{20320, 29700, 0, 340, 702, 480, 0x00},
                             Feed{20320, 28700, 300, 340, 678, 480, 0x00}},
    {13, 15717, 18200, 25700, Feed{17520, 25700, 0, 340, 608, 414, 0x00},
                              Feed{17520, 24700, 300, 340, 584, 414, 0x00}},
    {1, 15701, 21590, 27940, Feed{20320, 27940, 0, 340, 660, 480, 0x00},
                             Feed{20320, 26940, 300, 640, 637, 480, 0x07}},
    {5, 15705, 21590, 35560, Feed{20320, 35560, 0, 340, 840, 480, 0x00},
                             Feed{20320, 34560, 300, 640, 817, 480, 0x07}},
    {260, 15730, 24130, 10477, Feed{20320, 10477, 0, 340, 248, 480, 0x00},
                               Feed{20320, 9477, 300, 640, 224, 480, 0x07}},
    {261, 15731, 22000, 11000, Feed{20320, 11000, 0, 340, 260, 480, 0x00},
                               Feed{20320, 10000, 300, 640, 237, 480, 0x07}},
    // The bordered figures of this size are measured, not derived.
    {275, 15742, 11960, 21590, Feed{11280, 21590, 0, 340, 510, 267, 0x00},
                               Feed{10944, 16002, 2794, 508, 437, 259, 0x04}},
    {8, 15708, 29700, 42000, std::nullopt, std::nullopt},
    {66, 15707, 42000, 59400, std::nullopt, std::nullopt},
    {12, 15715, 25700, 36400, std::nullopt, std::nullopt},
    {257, 15714, 36400, 51500, std::nullopt, std::nullopt},
    {3, 15719, 27940, 43180, std::nullopt, std::nullopt},
    {24, 15743, 43180, 55880, std::nullopt, std::nullopt},
    {262, 15732, 34290, 43180, std::nullopt, std::nullopt},
    {272, 15739, 22860, 33782, std::nullopt, std::nullopt},
    {273, 15740, 22270, 35560, std::nullopt, std::nullopt},
    {274, 15741, 32900, 48300, std::nullopt, std::nullopt},
};

// The codes that are the device mode's paper numbers, by their names; the
// table's other codes are the driver's own.
struct PaperName {
    int32_t code;
    const char* name;
};
constexpr PaperName kDeviceModePapers[] = {
    {1, "Letter"}, {3, "Tabloid"}, {5, "Legal"}, {8, "A3"}, {9, "A4"}, {11, "A5"},
    {12, "B4"}, {13, "B5"}, {24, "C-size sheet"}, {66, "A2"}, {256, "user-defined size"},
};

std::string PaperCodeName(int32_t code) {
    for (const PaperName& paper : kDeviceModePapers) {
        if (paper.code == code) return paper.name;
    }
    return "driver's paper code " + std::to_string(code);
}

constexpr int32_t kUserDefinedSize = 256;
constexpr int32_t kUserDefinedLabel = 15744;
constexpr int32_t kBorderless = 5;

// A pair of 16-bit figures: signed where they fit, unsigned above 32767.
Ref Figures(uint16_t id, int32_t a, int32_t b) {
    return (a > 32767 || b > 32767) ? UInt16(id, {a, b}) : Int16(id, {a, b});
}

// ESC ( p: the paper's length and width, high byte first.
Ref PaperSizeCommand(const Feed& feed) {
    const auto high = [](int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); };
    const auto low = [](int32_t v) { return static_cast<uint8_t>(v & 0xFF); };
    return Bytes(kFragmentItem, {0x1B, 0x28, 0x70, 0x08, 0x00,
                          high(feed.commandLength), low(feed.commandLength), 0x00, 0x00,
                          high(feed.commandWidth), low(feed.commandWidth), 0x00,
                          static_cast<uint8_t>(feed.lastByte)});
}

Ref FeedLeaves(const Feed& feed, bool withLength) {
    std::vector<Ref> leaves = {
        Figures(0x1001, feed.width, feed.length),
        Int16(0x1002, {feed.top, feed.bottom}),
        PaperSizeCommand(feed),
    };
    if (withLength) {
        // The length figure of the command, as one number.
        leaves.push_back(feed.commandLength <= 255 ? UInt8(0x1033, {feed.commandLength})
                                                   : Int16(0x1033, {feed.commandLength}));
    }
    return Seq(leaves);
}

Ref SizeGuard(const PaperSize& size) {
    std::vector<Ref> children = {
        Int16(0x500E, {size.label}),
        Figures(0x1003, size.sheetWidth, size.sheetLength),
    };
    if (size.borderless && size.bordered) {
        children.push_back(Switch(52, {
            Case(kBorderless, FeedLeaves(*size.borderless, true)),
            Default(FeedLeaves(*size.bordered, false)),
        }));
    }
    return Guard(static_cast<uint16_t>(size.code), children);
}

// A user-defined size: its figures and command are computed from the
// caller's width and length settings.
Ref UserDefinedGuard() {
    const Ref area = Computed(0x1004, ComputedKind::MarginTable);
    const Ref command = Computed(kFragmentItem, ComputedKind::PaperFormat);
    return Guard(kUserDefinedSize, {
        Int16(0x500E, {kUserDefinedLabel}),
        Switch(52, {
            Case(kBorderless, Seq({area, command, Computed(0x1033, ComputedKind::LengthFigure)})),
            Default(Seq({area, command})),
        }),
    });
}

}  // namespace

Ref DescribePaperTable(ImageModel& m) {
    std::vector<Ref> guards;
    for (const auto& size : kPaperSizes) {
        guards.push_back(SizeGuard(size));
    }
    guards.push_back(UserDefinedGuard());
    const Ref table = Guarded(28, guards);
    Items(m, {0x1001, 0x1002, 0x1003, 0x1004, 0x1033, 0x500E}, table);
    std::vector<SettingCode> codes;
    for (const auto& size : kPaperSizes) {
        codes.push_back(SettingCode{size.code, PaperCodeName(size.code)});
    }
    codes.push_back(SettingCode{kUserDefinedSize, PaperCodeName(kUserDefinedSize)});
    DescribeSetting(m, 28, "paper-size code: the device mode's paper number where one exists, else the driver's own",
                    codes);
    Describe(m, 0x1001, Answer::Numbers, "two figures by the paper-size code in setting 28 and setting 52, for the codes with feed figures");
    Describe(m, 0x1002, Answer::Numbers, "two figures by the paper-size code in setting 28 and setting 52, for the codes with feed figures");
    Describe(m, 0x1003, Answer::Numbers, "paper size: width and length in hundredths of a millimetre, by the paper-size code in setting 28");
    Describe(m, 0x1004, Answer::Numbers, "four numbers computed from settings 29, 30 and 52, for paper-size code 256");
    Describe(m, 0x1033, Answer::Numbers, "length figure of the paper-size command, by setting 28 when setting 52 is 5");
    Describe(m, 0x500E, Answer::Numbers, "number of each paper-size code (setting 28), the detail word of the paper choice lists");
    return table;
}

}  // namespace hvl::imagegen
