// model_lm.cpp - the LM partition: status monitor figures, ink and model
// tests by string argument, and the cartridge table of item 0x2001.
#include "model/model.h"

namespace hvl::imagegen {
namespace {

// The printer models of the family that share this status monitor.
constexpr const char* kFamilyModels[] = {
    "VRX708KT", "VRX708KU", "VRX708KV", "VRX709KT", "VRX710KT", "VRX712KT",
};

constexpr char kStatusLibraryA[] = "VRX78LA.DLL";
constexpr char kStatusLibraryB[] = "VRX78LB.DLL";
// sizeof counts the terminating null, so 12 means each name must stay eleven characters.
static_assert(sizeof(kStatusLibraryA) == 12 && sizeof(kStatusLibraryB) == 12);

// Setting 9 when the colour cartridge reports its sealed state.
constexpr int32_t kSealedColourCartridge = Bits(0xD0026801u);

// The cartridge table: one string switch on the ink code (string 1), then
// setting 0 and setting 1. A combination that the printer does not offer
// answers a single 0.
Ref CartridgeTable() {
    // Every offered row is five 16-bit numbers: a leading 1, three figures that vary by cartridge,
    // and a trailing 10101.
    const auto row = [](int32_t a, int32_t b, int32_t c) {
        return Int16(0x2001, {1, a, b, c, 10101});
    };
    // One node is shared by every combination that is not offered.
    const Ref none = Int8(0x2001, {0});

    const Ref black16 = row(5010, 5312, 5313);
    const Ref blackWide = row(5009, 5314, 5344);
    // When setting 0 is 16, black is offered for setting 1 of 65536 or 131072. For any other
    // setting 0, only 131072 is offered, so setting 0 of 17 with 65536 answers the single 0.
    const Ref black = Switch(0, {
        Case(16, Switch(1, {Case(65536, black16), Case(131072, blackWide), Default(none)})),
        Default(Switch(1, {Case(131072, blackWide), Default(none)})),
    });

    const Ref colourWide = row(5009, 5314, 5345);
    const Ref colourSealed = row(5009, 5312, 5345);
    // With setting 0 of 17, colour is offered for either setting 1 value, but only when setting 9
    // equals kSealedColourCartridge. With any other setting 0, only setting 1 of 131072 is
    // offered, and setting 9 is not read.
    const Ref colour = Switch(0, {
        Case(17, Switch(1, {
            Cases({65536, 131072}, Switch(9, {
                Case(kSealedColourCartridge, colourSealed), Default(none)})),
            Default(none)})),
        Default(Switch(1, {Case(131072, colourWide), Default(none)})),
    });

    // Light is offered only with setting 1 of 65536 and setting 0 of 16 or 17; its second figure
    // depends on setting 0.
    const Ref light = Switch(0, {
        Case(16, Switch(1, {Case(65536, row(5009, 5313, 5360)), Default(none)})),
        Case(17, Switch(1, {Case(65536, row(5009, 5312, 5360)), Default(none)})),
        Default(none),
    });

    const Ref otherWide = row(5010, 5317, 5314);
    // Used for every code not listed. The 131072 row is the same for any setting 0, and only the
    // 65536 row differs between 16 and 17.
    const Ref other = Switch(0, {
        Case(16, Switch(1, {Case(65536, row(5010, 5317, 5313)), Case(131072, otherWide),
                            Default(none)})),
        Case(17, Switch(1, {Case(65536, row(5010, 5317, 5312)), Case(131072, otherWide),
                            Default(none)})),
        Default(Switch(1, {Case(131072, otherWide), Default(none)})),
    });

    // Codes match as whole strings. A code that 0x200F knows but this table does not, such as VC,
    // falls to the other subtree.
    return StrSwitch(1, {
        StrCase("BK", black),
        StrCase("CL", colour),
        StrCase("LD", light),
        StrCase("NO", row(5011, 0, 0)),  // reads no setting
        Default(other),
    });
}

}  // namespace

void DescribeLMItems(ImageModel& m) {
    Item(m, 0x2001, CartridgeTable());
    Describe(m, 0x2001, Answer::Numbers, "five numbers by the code in string 1 and settings 0, 1 and 9; a single 0 where the combination is not offered");
    Item(m, 0x2002, Int8(0x2002, {0}));
    Describe(m, 0x2002, Answer::Numbers, "constant number");
    Item(m, 0x2003, Int16(0x2003, {5019, 5456, 25010, 2}));
    Describe(m, 0x2003, Answer::Numbers, "constant list of 4 numbers");
    Item(m, 0x2004, Int16(0x2004, {2181}));
    Describe(m, 0x2004, Answer::Numbers, "constant number");
    // A 32-bit item, since 16711680 does not fit in 16 bits.
    Item(m, 0x2007, Int32(0x2007, {255, 16711680, 65535, -1, -1}));
    Describe(m, 0x2007, Answer::Numbers, "constant list of 5 numbers");

    // Gives 1 for an exact match with any name in kFamilyModels and 0 for any other string,
    // through the Default case.
    std::vector<Alt> models;
    // One node is shared by every model case.
    const Ref familyMember = Int8(0x2009, {1});
    for (const char* name : kFamilyModels) {
        models.push_back(StrCase(name, familyMember));
    }
    models.push_back(Default(Int8(0x2009, {0})));
    Item(m, 0x2009, StrSwitch(0, models));
    Describe(m, 0x2009, Answer::Numbers, "1 when string 0 names a printer model of the family, else 0");

    Item(m, 0x200A, Int8(0x200A, {1}));
    Describe(m, 0x200A, Answer::Numbers, "constant number");
    Item(m, 0x200B, Int16(0x200B, {5011}));
    Describe(m, 0x200B, Answer::Numbers, "constant number");
    // CL and VC share the answer 1, and LD and VL share 3. A code not listed answers 21.
    Item(m, 0x200F, StrSwitch(1, {
        StrCase("BK", Int8(0x200F, {2})),
        StrCases({"CL", "VC"}, Int8(0x200F, {1})),
        StrCases({"LD", "VL"}, Int8(0x200F, {3})),
        StrCase("NO", Int8(0x200F, {23})),
        StrCase("PB", Int8(0x200F, {24})),
        StrCase("SC", Int8(0x200F, {20})),
        StrCase("UK", Int8(0x200F, {22})),
        Default(Int8(0x200F, {21})),
    }));
    Describe(m, 0x200F, Answer::Numbers, "one number by the code in string 1; 21 for a code the item does not list");
    Item(m, 0x2010, Int8(0x2010, {0, 4, 1}));
    Describe(m, 0x2010, Answer::Numbers, "constant list of 3 numbers");
    Item(m, 0x2011, Int8(0x2011, {0}));
    Describe(m, 0x2011, Answer::Numbers, "constant number");
    // Only the low byte of setting 2 is compared, so 0x0111 and 0x0011 both give 1.
    Item(m, 0x2012, Masked(2, 0xFF, {
        Case(17, Int8(0x2012, {1})),
        Default(Int8(0x2012, {0})),
    }));
    Describe(m, 0x2012, Answer::Numbers, "1 when setting 2 masked with 0xFF is 17, else 0");
    // Only bits 12 to 15 are compared: 0xD123 and 0x1D000 give 1, while 0xC123 gives 0.
    Item(m, 0x2013, Masked(2, 0xF000, {
        Case(0xD000, Int8(0x2013, {1})),
        Default(Int8(0x2013, {0})),
    }));
    Describe(m, 0x2013, Answer::Numbers, "1 when setting 2 masked with 0xF000 is 0xD000, else 0");
    Item(m, 0x2014, Int8(0x2014, {1}));
    Describe(m, 0x2014, Answer::Numbers, "constant number");
    Item(m, 0x2016, Int8(0x2016, {0}));
    Describe(m, 0x2016, Answer::Numbers, "constant number");
    Item(m, 0x2017, Int8(0x2017, {0}));
    Describe(m, 0x2017, Answer::Numbers, "constant number");
    Item(m, 0x2018, Int8(0x2018, {103}));
    Describe(m, 0x2018, Answer::Numbers, "constant number");
    // Unsigned, since 200 is above the range of a signed byte.
    Item(m, 0x2019, UInt8(0x2019, {200}));
    Describe(m, 0x2019, Answer::Numbers, "constant number");
    Item(m, 0x201A, Text(0x201A, kStatusLibraryA));
    Describe(m, 0x201A, Answer::Text, "file name of a companion module");
    Item(m, 0x201B, Int8(0x201B, {100}));
    Describe(m, 0x201B, Answer::Numbers, "constant number");
    Item(m, 0x201C, Int8(0x201C, {1}));
    Describe(m, 0x201C, Answer::Numbers, "constant number");
    Item(m, 0x201D, Int8(0x201D, {0}));
    Describe(m, 0x201D, Answer::Numbers, "constant number");
    Item(m, 0x201E, Int16(0x201E, {5026, 5458, 0, 0}));
    Describe(m, 0x201E, Answer::Numbers, "constant list of 4 numbers");
    Item(m, 0x2021, Int8(0x2021, {1}));
    Describe(m, 0x2021, Answer::Numbers, "constant number");
    Item(m, 0x2022, Int8(0x2022, {8}));
    Describe(m, 0x2022, Answer::Numbers, "constant number");
    Item(m, 0x2026, Int8(0x2026, {1}));
    Describe(m, 0x2026, Answer::Numbers, "constant number");
    Item(m, 0x202B, Text(0x202B, kStatusLibraryB));
    Describe(m, 0x202B, Answer::Text, "file name of a companion module");
    // Each of the five words must match the whole of string 4 exactly.
    Item(m, 0x202D, StrSwitch(4, {
        StrCases({"ChangeHead", "ChangeTank", "Cleaning", "RollerCleaning", "TestPrint"},
                 Int8(0x202D, {1})),
        Default(Int8(0x202D, {0})),
    }));
    Describe(m, 0x202D, Answer::Numbers, "1 when string 4 is one of the five words the item lists, else 0");
    Item(m, 0x202E, Int8(0x202E, {0}));
    Describe(m, 0x202E, Answer::Numbers, "constant number");
    // Setting 10 of 81 answers 2; every other value answers 1.
    Item(m, 0x2036, Switch(10, {
        Case(81, Int8(0x2036, {2})),
        Default(Int8(0x2036, {1})),
    }));
    Describe(m, 0x2036, Answer::Numbers, "2 when setting 10 is 81, else 1");
    Item(m, 0x203D, Int8(0x203D, {2}));
    Describe(m, 0x203D, Answer::Numbers, "constant number");
}

}  // namespace hvl::imagegen
