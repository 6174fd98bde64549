// model_drv.cpp - the Drv items stored as plain values or chosen by a few
// settings (the paper table and the print-mode trees have files of their own).
#include "model/model.h"

namespace hvl::imagegen {
namespace {

constexpr char kColourProfile[] = "VRX78KT.ICM";
constexpr char kRenderModule[] = "VRX78RD.DLL";
constexpr char kColourModule[] = "VRX78CM.DLL";
constexpr char kLayoutModule[] = "VRX78LY.DLL";
constexpr char kHalftoneModule[] = "VRX78HT.DLL";
constexpr char kCommandModule[] = "VRX78CC.DLL";
static_assert(sizeof(kColourProfile) == 12 && sizeof(kRenderModule) == 12 &&
              sizeof(kColourModule) == 12 && sizeof(kLayoutModule) == 12 &&
              sizeof(kHalftoneModule) == 12 && sizeof(kCommandModule) == 12);

// Items 0x1009 and 0x1041 by the variant (setting 9) and setting 19.
Ref VariantFlags() {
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
    return Switch(52, {
        Case(5, Seq({Int8(0x1012, {7}), Int8(0x5002, {7, 1})})),
        Default(Switch(5, {
            Cases({1, 2, 258, 259, 263, 271, 273, 277, 279},
                  Seq({Int8(0x1012, {7, 4}), Int8(0x5002, {7, 2})})),
            Cases({261, 383}, Seq({Int8(0x1012, {7, 4}), Int8(0x5002, {4, 2})})),
        })),
    });
}

Ref MediaForSize() {
    return Switch(0, {
        Case(1, Switch(5, {Case(279, Int16(0x1021, {1, 275}))})),
        Case(0, Switch(28, {Case(275, Int16(0x1021, {1, 279}))})),
    });
}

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

Ref InkLayout() {
    const Ref standard = Switch(7, {Cases({4, 7}, Int16(0x1026, {21011}))});
    const Ref dense = Switch(7, {Cases({4, 7}, Int16(0x1026, {21013}))});
    return Switch(52, {
        Case(5, Switch(7, {Case(7, Int16(0x1026, {21013}))})),
        Default(Switch(5, {
            Cases({1, 2, 258, 261, 271, 273}, standard),
            Cases({259, 263, 277, 279, 383}, dense),
        })),
    });
}

// Items 0x102D and 0x102E.
Ref InkLimits() {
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

void DescribeDrvItems(ImageModel& m) {
    Item(m, 0x1005, UInt16(0x1005, {24130, 58420}));
    Item(m, 0x1006, Int16(0x1006, {10000, 10000}));
    Items(m, {0x1009, 0x1041}, VariantFlags());
    Item(m, 0x100A, Switch(5, {Case(1, Int8(0x100A, {1})), Default(Int8(0x100A, {0}))}));
    Item(m, 0x100B, Int8(0x100B, {4, 5, 81, 7, 8, 6}));
    Item(m, 0x1010, Int16(0x1010, {11, 9, 13, 1, 5, 260, 261, 275, 256}));
    Item(m, 0x1011, Int16(0x1011, {11, 9, 13, 1, 5, 260, 261, 275, 8, 66, 12, 257, 3, 24, 262,
                                   272, 273, 274, 256}));
    Items(m, {0x1012, 0x5002}, InkSets());
    Item(m, 0x1017, Int8(0x1017, {1, 2, 3, 4, 5}));
    Item(m, 0x101F, Text(0x101F, kColourProfile));
    Item(m, 0x1020, Int8(0x1020, {0, 28, 5, 1, 5, 28}));
    Item(m, 0x1021, MediaForSize());
    Item(m, 0x1022, SizesForMedium());
    Item(m, 0x1023, Int8(0x1023, {4, 1, 5, 1, 81, 0, 7, 7, 8, 3, 18, 0, 17, 1}));
    Item(m, 0x1024, UInt16(0x1024, {42000, 59400}));
    Item(m, 0x1025, Int8(0x1025, {1}));
    Item(m, 0x1026, InkLayout());
    Item(m, 0x1028, Switch(5, {Cases({258, 273}, Int8(0x1028, {1})), Default(Int8(0x1028, {0}))}));
    Item(m, 0x102A, Int8(0x102A, {1}));
    Item(m, 0x102B, Int16(0x102B, {21001, 21002, 21003, 21011, 21013}));
    Item(m, 0x102C, Int16(0x102C, {21031, 21041, 21042, 21043, 21067, 21051, 21052, 21053, 21054}));
    Items(m, {0x102D, 0x102E}, InkLimits());
    Item(m, 0x102F, Switch(20, {
        Case(2, Int16(0x102F, {21053, 21054})),
        Case(1, Int16(0x102F, {21051, 21052})),
    }));
    Item(m, 0x1032, Computed(0x1032, ComputedKind::MarginTableFromMargins));
    Item(m, 0x1034, Text(0x1034, kRenderModule));
    Item(m, 0x1035, Text(0x1035, kColourModule));
    Item(m, 0x1037, Int8(0x1037, {0}));
    Item(m, 0x1039, Int8(0x1039, {72}));
    Item(m, 0x103B, Text(0x103B, kLayoutModule));
    Item(m, 0x103C, Int16(0x103C, {3, 15805, 16051}));
    Item(m, 0x103D, Int8(0x103D, {72}));
    Item(m, 0x103E, Int16(0x103E, {0, 17402, 2102, 0, 1, 17403, 2103, 0, 2, 17404, 2104, 2}));
    Item(m, 0x103F, Int16(0x103F, {0, 15601, 0, 10, 1, 15602, 1, 14, 2, 15603, 2, 18, 3, 15604,
                                   3, 22}));
    Item(m, 0x1047, Text(0x1047, kHalftoneModule));
    Item(m, 0x1048, Text(0x1048, kCommandModule));
    Item(m, 0x104B, Int8(0x104B, {0}));
    Item(m, 0x104C, Int8(0x104C, {0}));
    Item(m, 0x104E, Int8(0x104E, {0}));
    Item(m, 0x104F, Int8(0x104F, {1}));
}

}  // namespace hvl::imagegen
