// model_mnt_pa_sm.cpp - the Mnt partition (maintenance tables and
// control-language fragments), the PA partition (print assistant choices)
// and the SM partition.
#include "model/model.h"

namespace hvl::imagegen {
namespace {

// Pieces from which a control-language block is put together: the frame
// (escape, "QTLSTART" line ... "QTLEND" line) and the commands inside it.
Ref ControlFragments() {
    // The seven header bytes come first, and the characters of the opening line are appended after
    // them, so case 1 emits the whole start of the frame as raw bytes.
    std::vector<uint8_t> start = {0x1B, 0x5B, 0x4B, 0x02, 0x00, 0x00, 0x1F};
    // A string_view over the literal leaves out the terminating null, so no zero byte is appended.
    for (const char c : std::string_view("QTLSTART\n")) {
        start.push_back(static_cast<uint8_t>(c));
    }
    // Keys 1 and 2 give the frame's opening and closing, and the other keys give the lines placed
    // between them. A key not listed here has no case.
    return Switch(0, {
        Case(1, Bytes(0x300B, start)),
        Case(2, BytesText(0x300B, "\nQTLEND\n")),
        Case(11, BytesText(0x300B, "ControlMode=Common")),
        Case(100, BytesText(0x300B, "@Cleaning=1")),
        Case(500, BytesText(0x300B, "@TestPrint=NozzleCheck")),
        Case(600, BytesText(0x300B, "@TestPrint=DemoPrint")),
        Case(900, BytesText(0x300B, "@PowerOff")),
        Case(1001, BytesText(0x300B, "AutoPowerOn=")),
        Case(1002, BytesText(0x300B, "AutoPowerOff=")),
    });
}

// The print assistant: setting 0 picks a group of choices, setting 1 the
// medium and setting 2 the quality. Under each level come the lists that
// depend only on the levels above it.
Ref PrintAssistant() {
    // Builds one setting-1 level: the 0x4004 list, then 0x4005 only when its list is not empty,
    // then the switch on setting 2. Passing an empty list leaves the 0x4005 item out instead of
    // emitting an empty list.
    const auto choices = [](std::vector<int32_t> list4004, std::vector<int32_t> list4005,
                            std::vector<Alt> byQuality) {
        std::vector<Ref> level = {Int16(0x4004, std::move(list4004))};
        if (!list4005.empty()) {
            level.push_back(Int16(0x4005, std::move(list4005)));
        }
        level.push_back(Switch(2, std::move(byQuality)));
        return Seq(level);
    };
    const auto quality = [](std::vector<int32_t> list4006, std::vector<int32_t> list4007) {
        return Seq({Int8(0x4006, std::move(list4006)), Int8(0x4007, std::move(list4007))});
    };
    // Each triple starts with a quality value that equals a setting-2 case key used below: plain
    // 1, fine 2 and photo 3.
    const std::vector<int32_t> plain = {1, 21071, 17041};
    const std::vector<int32_t> fine = {2, 21072, 17042};
    const std::vector<int32_t> photo = {3, 21073, 17043};
    // Holds two triples, photo then fine, for media that offer both as alternatives in 0x4005.
    const std::vector<int32_t> photoThenFine = {3, 21073, 17043, 2, 21072, 17042};

    const Ref group1Quality = quality({1, 1}, {18, 1, 9, 0});
    // The 0x4002 and 0x4003 pairs offer ten setting-1 values, and the switch has a case for each
    // of them. Media 277 and 279 list plain before photo, 271 lists photo before plain, and the
    // rest offer only plain at step 1.
    const Ref group1 = Seq({
        Int16(0x4002, {277, 2065, 271, 2061}),
        Int16(0x4003, {1, 2051, 279, 2066, 261, 2057, 2, 2052, 273, 2062, 258, 2054, 259, 2055,
                       383, 2068}),
        Switch(1, {
            Cases({277, 279}, choices(plain, photo, {Cases({1, 3}, group1Quality)})),
            Case(271, choices(photo, plain, {Cases({1, 3}, group1Quality)})),
            Cases({1, 2, 258, 259, 261, 273, 383}, choices(plain, {}, {Case(1, group1Quality)})),
        }),
    });

    // The draft and fast leaves are shared across media in group 2. Their 0x4007 lists differ in
    // length, four numbers for draft and two for fast.
    const Ref group2Draft = quality({1, 2}, {18, 2, 9, 0});
    const Ref group2Fast = quality({1, 2}, {9, 2});
    // The four setting-1 values in the pairs (1, 2, 271 and 277) each have a case. Steps 1 and 3
    // on 271 and 277 differ only in the first number of 0x4006.
    const Ref group2 = Seq({
        Int16(0x4002, {1, 2051, 271, 2061}),
        Int16(0x4003, {277, 2065, 2, 2052}),
        Switch(1, {
            Cases({1, 2}, choices(plain, fine, {Case(1, group2Draft), Case(2, group2Fast)})),
            Cases({271, 277}, choices(plain, photoThenFine, {
                Case(1, group2Draft),
                Case(3, quality({1, 1}, {18, 2, 9, 0})),
                Case(2, group2Fast),
            })),
        }),
    });

    // Same pairs as group 2, but 0x4006 depends on the medium: {3, 3} for medium 1 and {1, 3} for
    // media 2, 271 and 277.
    const Ref group3 = Seq({
        Int16(0x4002, {1, 2051, 271, 2061}),
        Int16(0x4003, {277, 2065, 2, 2052}),
        Switch(1, {
            Case(1, choices(plain, fine, {
                Case(1, quality({3, 3}, {18, 0, 9, 0})),
                Case(2, quality({3, 3}, {9, 2})),
            })),
            Cases({271, 277}, choices(plain, photoThenFine, {
                Cases({1, 3}, quality({1, 3}, {18, 0, 9, 0})),
                Case(2, quality({1, 3}, {9, 2})),
            })),
            Case(2, choices(plain, fine, {
                Case(1, quality({1, 3}, {18, 0, 9, 0})),
                Case(2, quality({1, 3}, {9, 2})),
            })),
        }),
    });

    // Media 1 and 263 share one level that lists fine first in 0x4004 and plain in 0x4005. The
    // leaves differ only in the last number of 0x4007.
    const Ref group4 = Seq({
        Int16(0x4002, {1, 2051}),
        Int16(0x4003, {263, 2059}),
        Switch(1, {
            Cases({1, 263}, choices(fine, plain, {
                Case(2, quality({3, 2}, {9, 2})),
                Case(1, quality({3, 2}, {9, 1})),
            })),
        }),
    });

    // Setting 0 chooses among groups 1 to 4; any other value has no case.
    return Switch(0, {Case(1, group1), Case(2, group2), Case(3, group3), Case(4, group4)});
}

}  // namespace

void DescribeMntPASMItems(ImageModel& m) {
    // Five groups of ten. The tenth numbers of the first four groups (100, 500, 600 and 900) are
    // also keys of the 0x300B fragments.
    Item(m, 0x3001, Int16(0x3001, {
        0, 16801, 2201, 2202, 2201, 16821, 501, 1, 1, 100,
        2, 16805, 2213, 2214, 2213, 16825, 505, 1, 1, 500,
        3, 16806, 2216, 2217, 2216, 16826, 506, 1, 1, 600,
        6, 16809, 2225, 2226, 2227, 16829, 509, 1, 2, 900,
        7, 16810, 2228, 2229, 2230, 16830, 510, 1, 1, 1000,
    }));
    Describe(m, 0x3001, Answer::Numbers, "constant table of 50 numbers, five groups of ten");
    Item(m, 0x3002, Int8(0x3002, {10}));
    Describe(m, 0x3002, Answer::Numbers, "constant number");
    // Thirty groups of three. The group 999, 0, 0 recurs between runs, and the table ends with 0,
    // 0, 0.
    Item(m, 0x3003, Int16(0x3003, {
        1, 100, 0,      2, 100, 0,     13, 3, 6,      3, 16901, 2,   999, 0, 0,
        1, 500, 0,      3, 16921, 18,  5, 0, 9999,    2, 500, 0,     13, 3, 6,
        3, 16901, 2,    999, 0, 0,     1, 600, 0,     3, 16922, 18,  5, 0, 9999,
        2, 600, 0,      13, 3, 6,      3, 16901, 2,   999, 0, 0,     1, 900, 0,
        3, 16941, 18,   5, 0, 9999,    2, 900, 0,     999, 0, 0,     1, 1000, 0,
        8, 0, 0,        999, 0, 0,     1, 9999, 0,    999, 0, 0,     0, 0, 0,
    }));
    Describe(m, 0x3003, Answer::Numbers, "constant table of 90 numbers, thirty groups of three");
    Item(m, 0x3004, Int8(0x3004, {3}));
    Describe(m, 0x3004, Answer::Numbers, "constant number");
    Item(m, 0x3006, Int8(0x3006, {0}));
    Describe(m, 0x3006, Answer::Numbers, "constant number");
    Item(m, 0x3007, Int8(0x3007, {0, 1, 10, 30, 60}));
    Describe(m, 0x3007, Answer::Numbers, "constant list of 5 numbers");
    Item(m, 0x3008, Int8(0x3008, {0}));
    Describe(m, 0x3008, Answer::Numbers, "constant number");
    Item(m, 0x300B, ControlFragments());
    Describe(m, 0x300B, Answer::Commands, "control-language fragment by the key in setting 0: the QTLSTART and QTLEND frame, and lines put inside it");

    Item(m, 0x4001, Int16(0x4001, {1, 17002, 2041, 2, 17003, 2042, 3, 17004, 2043, 4, 17005, 2044}));
    Describe(m, 0x4001, Answer::Numbers, "constant table of 12 numbers, four groups of three");
    // All six print-assistant items are bound to the one tree built by PrintAssistant.
    Items(m, {0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007}, PrintAssistant());
    Describe(m, 0x4002, Answer::Numbers, "pairs of a setting-1 value and a number, by setting 0");
    Describe(m, 0x4003, Answer::Numbers, "pairs of a setting-1 value and a number, by setting 0");
    Describe(m, 0x4004, Answer::Numbers, "groups of three numbers by settings 0 and 1");
    Describe(m, 0x4005, Answer::Numbers, "groups of three numbers by settings 0 and 1");
    Describe(m, 0x4006, Answer::Numbers, "two numbers by settings 0, 1 and 2");
    Describe(m, 0x4007, Answer::Numbers, "numbers by settings 0, 1 and 2");
    Item(m, 0x4008, Int16(0x4008, {10102}));
    Describe(m, 0x4008, Answer::Numbers, "constant number");

    Item(m, 0x600D, Int8(0x600D, {0}));
    Describe(m, 0x600D, Answer::Numbers, "constant number");
    Item(m, 0x6011, Int16(0x6011, {7082}));
    Describe(m, 0x6011, Answer::Numbers, "constant number");
}

}  // namespace hvl::imagegen
