// model_drv.cpp - the Drv items stored as plain values or chosen by a few
// settings (the paper table and the print-mode trees have files of their own).
#include "model/model.h"
#include "model/print_modes.h"

namespace hvl::imagegen {
namespace {

// File names that items 0x101F, 0x1034, 0x1035, 0x103B, 0x1047 and 0x1048 answer as text in
// DescribeDrvItems.
constexpr char kColourProfile[] = "VRX78KT.ICM";
constexpr char kRenderModule[] = "VRX78RD.DLL";
constexpr char kColourModule[] = "VRX78CM.DLL";
constexpr char kLayoutModule[] = "VRX78LY.DLL";
constexpr char kHalftoneModule[] = "VRX78HT.DLL";
constexpr char kCommandModule[] = "VRX78CC.DLL";
// Each name is eleven characters plus its NUL; a replacement of any other length fails this check
// and stops the build.
static_assert(sizeof(kColourProfile) == 12 && sizeof(kRenderModule) == 12 &&
              sizeof(kColourModule) == 12 && sizeof(kLayoutModule) == 12 &&
              sizeof(kHalftoneModule) == 12 && sizeof(kCommandModule) == 12);

// Items 0x1009 and 0x1041 by the variant (setting 9) and setting 19.
Ref VariantFlags() {
    // One tree answers both items, so DescribeDrvItems registers it once with Items. Only setting
    // 9 = 0 with setting 19 = 1 yields 0x1041; there 0x1009 ends 0, 0, -1, where the setting-19
    // default ends 1, 1, -1. Any other variant takes the outer default; for example, setting 9 = 2
    // answers 0, 0, 0, -1, 1, 0, 0, 0, -1.
    return Switch(9, {
        Case(0, Switch(19, {
            Case(1, Seq({Int8(0x1009, {1, 1, 1, -1, 1, 1, 0, 0, -1}),
                         Int8(0x1041, {16, 3, 17, 1, 18, 1})})),
            Default(Int8(0x1009, {1, 1, 1, -1, 1, 1, 1, 1, -1})),
        })),
        Default(Int8(0x1009, {0, 0, 0, -1, 1, 0, 0, 0, -1})),
    });
}

// Item 0x1012, the ink-set choices, with its default pair 0x5002: only the
// first set under setting 52 = 5, otherwise both, with a default that
// depends on the medium.
Ref InkSets() {
    // With setting 52 = 5 the list is set 7 alone, and its default pair is 7, 1. Otherwise the
    // medium in setting 5 picks. AscendingMediaWhere builds the two media lists by each medium's
    // defaultInkSet. Both lists offer 7 and 4 and differ only in the pair's first number.
    return Switch(52, {
        Case(5, Seq({Int8(0x1012, {7}), Int8(0x5002, {7, 1})})),
        Default(Switch(5, {
            Cases(AscendingMediaWhere([](const Medium& m) { return m.defaultInkSet == 7; }),
                  Seq({Int8(0x1012, {7, 4}), Int8(0x5002, {7, 2})})),
            Cases(AscendingMediaWhere([](const Medium& m) { return m.defaultInkSet == 4; }),
                  Seq({Int8(0x1012, {7, 4}), Int8(0x5002, {4, 2})})),
        })),
    });
}

// Setting 0 chooses which way the pairing is read. At 1, setting 5's medium 279 answers 1, 275. At
// 0, setting 28's paper code 275 answers 1, 279. Only those codes have a case.
Ref MediaForSize() {
    return Switch(0, {
        Case(1, Switch(5, {Case(279, Int16(0x1021, {1, 275}))})),
        Case(0, Switch(28, {Case(275, Int16(0x1021, {1, 279}))})),
    });
}

// The list form of MediaForSize. With setting 0 = 1, medium 263 answers 260 and 261, and medium
// 279 answers 275. With setting 0 = 0, sizes 260 and 261 answer 263 only when setting 4 is 1 or 2,
// and size 275 answers 279.
Ref SizesForMedium() {
    return Switch(0, {
        Case(1, Switch(5, {
            Case(263, Int16(0x1022, {260, 261})),
            Case(279, Int16(0x1022, {275})),
        })),
        Case(0, Switch(28, {
            Cases({260, 261}, Switch(4, {Cases({1, 2}, Int16(0x1022, {263}))})),
            Case(275, Int16(0x1022, {279})),
        })),
    });
}

// Under setting 52 = 5 only ink set 7 in setting 7 has a case, answering 21013. Otherwise each
// medium goes by its denseInkLayout flag, and ink set 4 or 7 then answers 21011 or 21013. For
// example, a medium without the flag and ink set 4 answers 21011.
Ref InkLayout() {
    const Ref standard = Switch(7, {Cases({4, 7}, Int16(0x1026, {21011}))});
    const Ref dense = Switch(7, {Cases({4, 7}, Int16(0x1026, {21013}))});
    return Switch(52, {
        Case(5, Switch(7, {Case(7, Int16(0x1026, {21013}))})),
        Default(Switch(5, {
            Cases(AscendingMediaWhere([](const Medium& m) { return !m.denseInkLayout; }), standard),
            Cases(AscendingMediaWhere([](const Medium& m) { return m.denseInkLayout; }), dense),
        })),
    });
}

// Items 0x102D and 0x102E.
Ref InkLimits() {
    // With setting 52 = 5 both items are fixed: 0x102D is 21003 and 0x102E is 21067. Otherwise
    // 0x102D is 21001, 21002, and 0x102E goes by ink set: 7 gives 21041, 21042, 4 gives 21043, and
    // any other gives 21044.
    return Switch(52, {
        Case(5, Seq({Int16(0x102E, {21067}), Int16(0x102D, {21003})})),
        Default(Seq({
            Int16(0x102D, {21001, 21002}),
            Switch(7, {
                Case(7, Int16(0x102E, {21041, 21042})),
                Case(4, Int16(0x102E, {21043})),
                Default(Int16(0x102E, {21044})),
            }),
        })),
    });
}

}  // namespace

// Each Item registers a tree under its id, and the Describe after it gives the answer form and
// text that CheckCatalogue holds every item to. Items registers one tree for several ids.
void DescribeDrvItems(ImageModel& m) {
    // 58420 does not fit a signed 16-bit word, so UInt16 holds it, as the paper table's Figures
    // chooses; 0x1006's 10000 fits Int16.
    Item(m, 0x1005, UInt16(0x1005, {24130, 58420}));
    Describe(m, 0x1005, Answer::Numbers, "constant pair of numbers");
    Item(m, 0x1006, Int16(0x1006, {10000, 10000}));
    Describe(m, 0x1006, Answer::Numbers, "constant pair of numbers");
    Items(m, {0x1009, 0x1041}, VariantFlags());
    Describe(m, 0x1009, Answer::Numbers, "nine numbers by settings 9 and 19");
    Describe(m, 0x1041, Answer::Numbers, "six numbers when setting 9 is 0 and setting 19 is 1");
    // The Default makes every value of setting 5 answer: 1 for setting 5 = 1, else 0.
    Item(m, 0x100A, Switch(5, {Case(1, Int8(0x100A, {1})), Default(Int8(0x100A, {0}))}));
    Describe(m, 0x100A, Answer::Numbers, "1 when setting 5 is 1, else 0");
    Item(m, 0x100B, Int8(0x100B, {4, 5, 81, 7, 8, 6}));
    Describe(m, 0x100B, Answer::Numbers, "constant list of 6 numbers");
    // The paper-size lists, from the paper table, where their trees lie.
    DescribePaperLists(m);
    Items(m, {0x1012, 0x5002}, InkSets());
    DescribeSetting(m, 7, "ink set");
    Describe(m, 0x1012, Answer::ChoiceList, "choices of setting 7 by settings 52 and 5; default from item 0x5002");
    Describe(m, 0x5002, Answer::Numbers, "default pair (value, mark) of the choice lists of setting 7, by settings 52 and 5");
    Item(m, 0x1017, Int8(0x1017, {1, 2, 3, 4, 5}));
    Describe(m, 0x1017, Answer::ChoiceList, "constant choices 1 to 5; default from item 0x5005");
    Item(m, 0x101F, Text(0x101F, kColourProfile));
    Describe(m, 0x101F, Answer::Text, "file name of the printer's colour profile");
    Item(m, 0x1020, Int8(0x1020, {0, 28, 5, 1, 5, 28}));
    Describe(m, 0x1020, Answer::Numbers, "constant list of 6 numbers");
    Item(m, 0x1021, MediaForSize());
    Describe(m, 0x1021, Answer::Numbers, "two numbers by setting 0, then setting 5 or setting 28");
    Item(m, 0x1022, SizesForMedium());
    Describe(m, 0x1022, Answer::Numbers, "numbers by setting 0, then settings 5, 28 and 4");
    Item(m, 0x1023, Int8(0x1023, {4, 1, 5, 1, 81, 0, 7, 7, 8, 3, 18, 0, 17, 1}));
    Describe(m, 0x1023, Answer::Numbers, "constant list of 14 numbers");
    Item(m, 0x1024, UInt16(0x1024, {42000, 59400}));
    Describe(m, 0x1024, Answer::Numbers, "constant pair of numbers");
    Item(m, 0x1025, Int8(0x1025, {1}));
    Describe(m, 0x1025, Answer::Numbers, "constant number");
    Item(m, 0x1026, InkLayout());
    Describe(m, 0x1026, Answer::Numbers, "one number by settings 52, 5 and 7");
    Item(m, 0x1028, Switch(5, {Cases({258, 273}, Int8(0x1028, {1})), Default(Int8(0x1028, {0}))}));
    Describe(m, 0x1028, Answer::Numbers, "1 when setting 5 is 258 or 273, else 0");
    Item(m, 0x102A, Int8(0x102A, {1}));
    Describe(m, 0x102A, Answer::Numbers, "constant number");
    // Holds the values InkLimits gives 0x102D (21001 to 21003) and InkLayout gives 0x1026 (21011,
    // 21013). A value added to either tree is not listed here by itself.
    Item(m, 0x102B, Int16(0x102B, {21001, 21002, 21003, 21011, 21013}));
    Describe(m, 0x102B, Answer::Numbers, "constant list of the values items 0x102D and 0x1026 answer with");
    Item(m, 0x102C, Int16(0x102C, {21031, 21041, 21042, 21043, 21067, 21051, 21052, 21053, 21054}));
    Describe(m, 0x102C, Answer::Numbers, "constant list of 9 numbers");
    Items(m, {0x102D, 0x102E}, InkLimits());
    Describe(m, 0x102D, Answer::Numbers, "numbers by setting 52");
    Describe(m, 0x102E, Answer::Numbers, "numbers by settings 52 and 7");
    // There is no Default, so only setting 20 values 1 and 2 have a case.
    Item(m, 0x102F, Switch(20, {
        Case(2, Int16(0x102F, {21053, 21054})),
        Case(1, Int16(0x102F, {21051, 21052})),
    }));
    Describe(m, 0x102F, Answer::Numbers, "two numbers by setting 20");
    // No values are given here; the answer comes from the ComputedKind named.
    Item(m, 0x1032, Computed(0x1032, ComputedKind::MarginTableFromMargins));
    Describe(m, 0x1032, Answer::Numbers, "four numbers computed from settings 25, 26 and 52");
    Item(m, 0x1034, Text(0x1034, kRenderModule));
    Describe(m, 0x1034, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x1035, Text(0x1035, kColourModule));
    Describe(m, 0x1035, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x1037, Int8(0x1037, {0}));
    Describe(m, 0x1037, Answer::Numbers, "constant number");
    Item(m, 0x1039, Int8(0x1039, {72}));
    Describe(m, 0x1039, Answer::Numbers, "constant number");
    Item(m, 0x103B, Text(0x103B, kLayoutModule));
    Describe(m, 0x103B, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x103C, Int16(0x103C, {3, 15805, 16051}));
    Describe(m, 0x103C, Answer::Numbers, "constant list of 3 numbers");
    Item(m, 0x103D, Int8(0x103D, {72}));
    Describe(m, 0x103D, Answer::Numbers, "constant number");
    // Each group of four starts with its index, 0 to 2; 0x103F's groups below run 0 to 3 the same
    // way.
    Item(m, 0x103E, Int16(0x103E, {0, 17402, 2102, 0, 1, 17403, 2103, 0, 2, 17404, 2104, 2}));
    Describe(m, 0x103E, Answer::Numbers, "constant table of 12 numbers, three groups of four");
    Item(m, 0x103F, Int16(0x103F, {0, 15601, 0, 10, 1, 15602, 1, 14, 2, 15603, 2, 18, 3, 15604,
                                   3, 22}));
    Describe(m, 0x103F, Answer::Numbers, "constant table of 16 numbers, four groups of four");
    Item(m, 0x1047, Text(0x1047, kHalftoneModule));
    Describe(m, 0x1047, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x1048, Text(0x1048, kCommandModule));
    Describe(m, 0x1048, Answer::Text, "file name of a companion module of the driver");
    Item(m, 0x104B, Int8(0x104B, {0}));
    Describe(m, 0x104B, Answer::Numbers, "constant number");
    Item(m, 0x104C, Int8(0x104C, {0}));
    Describe(m, 0x104C, Answer::Numbers, "constant number");
    Item(m, 0x104E, Int8(0x104E, {0}));
    Describe(m, 0x104E, Answer::ChoiceList, "one constant choice, 0; default from item 0x5010");
    Item(m, 0x104F, Int8(0x104F, {1}));
    Describe(m, 0x104F, Answer::Numbers, "constant number");
}

}  // namespace hvl::imagegen
