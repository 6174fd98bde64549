// The generator: a broken model is reported once, at the model line at
// fault, with the item, what was found and what was expected; a model that
// uses the printer-data, country and range selectors lays out into an image
// that the verifier accepts and the engine answers through.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "answering.h"
#include "builder/image_layout.h"
#include "builder/located_problems.h"
#include "builder/model_builder.h"
#include "engine/item_lookup.h"
#include "fake_platform.h"
#include "image/image_graph.h"
#include "verifier/image_verifier.h"

namespace hvl::imagegen {
namespace {

// The line it is called on.
constexpr uint32_t Line(uint32_t line = __builtin_LINE()) { return line; }

// Joins the errors as "file:line: message" lines for failure output.
std::string Listed(const std::vector<ModelError>& errors) {
    std::string text;
    for (const ModelError& error : errors) {
        text += error.origin.file + ":" + std::to_string(error.origin.line) + ": " + error.message + "\n";
    }
    return text;
}

// The one mistake a broken model gets: at line of this file, with message.
void ExpectOneMistakeAt(const std::vector<ModelError>& errors, uint32_t line, const char* message) {
    // ASSERT stops here when the count is wrong, so errors[0] below is never read from an empty
    // vector.
    ASSERT_EQ(errors.size(), 1u) << Listed(errors);
    // The error must be placed in this file, at the exact line of the faulty call.
    EXPECT_EQ(errors[0].origin.file, __builtin_FILE());
    EXPECT_EQ(errors[0].origin.line, line);
    EXPECT_EQ(errors[0].message, message);
}

// Writes a broken model and returns the line of the builder call at fault.
using WriteModel = uint32_t (*)(ImageModel& m);

// A model to build and the one message it must produce; write returns the line where the fault is
// made.
struct BrokenModel {
    const char* name;
    WriteModel write;
    const char* message;
};

// In each entry the faulty builder call shares its line with return Line(), so the returned line
// is the line at fault. Moving that call to its own line would break the match.
const BrokenModel kBrokenModels[] = {
    {"value out of range for its leaf type",
     [](ImageModel& m) { Item(m, 0x1001, Int16(0x1001, {20, 40000})); return Line(); },
     "item 0x1001: found 40000 in a LeafInt16; expected a value from -32768 to 32767"},
    {"case after the default case",
     [](ImageModel& m) {
         const Ref zero = Int8(0x1028, {0});
         // The Default is listed first, so ValueCase 258 after it is the fault.
         Item(m, 0x1028, Switch(5, {Default(zero), Case(258, Int8(0x1028, {1}))})); return Line();
     },
     "item 0x1028: found a case after the DefaultCase of its SettingSwitch; expected the DefaultCase last"},
    {"string case under a value switch",
     [](ImageModel& m) { Item(m, 0x2001, Switch(3, {StrCase("A", Int8(0x2001, {1}))})); return Line(); },
     "item 0x2001: found a StringCase under a SettingSwitch; expected ValueCase, RangeCase or DefaultCase"},
    {"case without a target",
     [](ImageModel& m) { Item(m, 0x2001, Seq({Int8(0x2001, {1}), Switch(3, {Case(1, nullptr)})})); return Line(); },
     "item 0x2001: found a ValueCase without a target; expected the node it leads to"},
    {"item indexed twice",
     [](ImageModel& m) {
         const Ref one = Int8(0x0004, {1});
         Item(m, 0x0004, one);
         // The same Ref indexed a second time under the same id is the fault.
         Item(m, 0x0004, one); return Line();
     },
     "item 0x0004: found a second index entry; expected each item indexed once"},
    {"bundle member outside every tree",
     [](ImageModel& m) {
         const Ref reset = Bytes(kFragmentItem, {0x1B, 0x40});
         const Ref eject = Bytes(kFragmentItem, {0x0C});
         // Only reset is placed in a top-level tree; eject is in none.
         Tree(m, reset);
         Bundle(m, 0x101B, {reset, eject}); return Line();
     },
     "bundle 0x101B: found member 1 outside every top-level tree; expected a node of a top-level tree"},
    {"bundle longer than its length field (found by the layout)",
     [](ImageModel& m) {
         const Ref reset = Bytes(kFragmentItem, {0x1B, 0x40});
         // The item over every tree and the tree of reset make every member valid, so only the
         // member count is at fault.
         ItemOverEveryTree(m, kFragmentItem);
         Tree(m, reset);
         // 65536 members, one more than a 16-bit bundle length can hold.
         Bundle(m, 0x101B, std::vector<Ref>(65536, reset)); return Line();
     },
     "bundle 0x101B: found 65536 members; expected at most 65535"},
    {"country switch on another source",
     [](ImageModel& m) { Item(m, 0x2002, CountrySwitch(0x500E, {Default(Int8(0x2002, {0}))})); return Line(); },
     "item 0x2002: found a CountrySwitch on source key 0x500E; expected the country-code source 0x500F"},
    {"range case with its bounds crossed",
     [](ImageModel& m) {
         const Ref one = Int8(0x2003, {1});
         // The RangeCase's low bound 10 exceeds its high bound 5.
         Item(m, 0x2003, Switch(3, {Case(0, one), Range(10, 5, one)})); return Line();
     },
     "item 0x2003: found a RangeCase from 10 to 5; expected its low bound at most its high bound"},
};

TEST(ModelBuilder, ABrokenModelGetsOneMessageAtTheLineAtFault) {
    for (const BrokenModel& broken : kBrokenModels) {
        SCOPED_TRACE(broken.name);
        ImageModel model;
        const uint32_t line = broken.write(model);
        LaidOutImage laidOut;
        std::vector<ModelError> errors;
        // LayOutImage must refuse the model and report exactly the one mistake.
        EXPECT_FALSE(LayOutImage(model, laidOut, errors));
        ExpectOneMistakeAt(errors, line, broken.message);
    }
}

// What only the verifier finds is placed at the model line too: a node's at
// the call that made it, a layout key row's at its LayoutRow call.
TEST(ModelBuilder, VerifierProblemsAreLocatedAtTheirModelLines) {
    ImageModel m;
    ItemOverEveryTree(m, kFragmentItem);
    // One empty record in each array makes the layout table present, so the repeated row is the
    // only problem the verifier finds.
    m.layout.recordsA.push_back({});
    m.layout.recordsB.push_back({});
    m.layout.recordsC.push_back({});
    m.layout.recordsD.push_back({});
    LayoutRow(m, LayoutKey{});
    // The second identical LayoutRow is the repeated one, and its line is where the problem must
    // be placed.
    LayoutRow(m, LayoutKey{}); const uint32_t repeated = Line();
    LaidOutImage laidOut;
    std::vector<ModelError> errors;
    ASSERT_TRUE(LayOutImage(m, laidOut, errors)) << Listed(errors);
    // LocatedProblems maps the verifier's problems back to model lines through laidOut.
    const std::vector<ModelError> located = LocatedProblems(VerifyImage(laidOut.tables.View()), laidOut);
    ASSERT_EQ(located.size(), 1u) << Listed(located);
    EXPECT_EQ(located[0].origin.file, __builtin_FILE());
    EXPECT_EQ(located[0].origin.line, repeated);
    EXPECT_EQ(located[0].message, "layout key row 1: found the six keys of an earlier row; expected unique rows (a "
                                  "repeated row is never reached)");
}

// The catalogue: every item that something answers is described once, in
// the form its leaves or its Drv route give, and a mistake is reported at
// the line that has to change.
const BrokenModel kBadCatalogues[] = {
    {"indexed item without a description",
     [](ImageModel& m) {
         // Item 0x0002 is indexed and described, so the only fault is the undescribed item 0x0004
         // on the next line.
         Item(m, 0x0002, Text(0x0002, "1.50"));
         Describe(m, 0x0002, Answer::Text, "version");
         Item(m, 0x0004, Int8(0x0004, {1})); return Line();
     },
     "item 0x0004: found no description; expected a Describe call with its form and what it holds"},
    {"bundle without a description",
     [](ImageModel& m) {
         const Ref reset = Bytes(kFragmentItem, {0x1B, 0x40});
         ItemOverEveryTree(m, kFragmentItem);
         // The fragment item is described, which leaves the bundle as the only item without a
         // description.
         Describe(m, kFragmentItem, Answer::Commands, "fragments");
         Tree(m, reset);
         Bundle(m, 0x101B, {reset}); return Line();
     },
     "item 0x101B: found no description; expected a Describe call with its form and what it holds"},
    {"static list without a description",
     [](ImageModel& m) { ChoiceList(m, 4, {{1, 15002}}); return Line(); },
     "item 0x100D: found no description; expected a Describe call with its form and what it holds"},
    {"form against the leaves",
     [](ImageModel& m) {
         // The text leaf carries key 0x0002, so item 0x1005's own leaves give numbers only, and
         // Text is the wrong form.
         Item(m, 0x1005, Seq({Int16(0x1005, {1, 2}), Text(0x0002, "x")}));
         Describe(m, 0x1005, Answer::Text, "pair"); return Line();
     },
     "item 0x1005: found the form text; expected numbers, the form of its leaves"},
    {"leaves of two forms",
     [](ImageModel& m) {
         // Item 0x1005 has a numbers leaf in one case and a text leaf in the default, so Numbers
         // alone is wrong.
         Item(m, 0x1005, Switch(5, {Case(1, Int16(0x1005, {1})), Default(Text(0x1005, "x"))}));
         Describe(m, 0x1005, Answer::Numbers, "mixed"); return Line();
     },
     "item 0x1005: found the form numbers; expected text and numbers, the forms of its leaves"},
    {"form against the Drv route",
     [](ImageModel& m) {
         // As the expected message states, this item's Drv route fixes its form as a choice list,
         // so Numbers is the fault.
         Item(m, 0x1012, Int8(0x1012, {7, 4}));
         Describe(m, 0x1012, Answer::Numbers, "choices"); return Line();
     },
     "item 0x1012: found the form numbers; expected choice list, choice list route"},
    {"description of an item nothing answers",
     [](ImageModel& m) { Describe(m, 0x1013, Answer::ChoiceList, "no static list of setting 7"); return Line(); },
     "item 0x1013: found a description of an item the model does not answer; expected an item of the index or "
     "of a Drv side table"},
    {"item described twice",
     [](ImageModel& m) {
         Item(m, 0x0004, Int8(0x0004, {1}));
         Describe(m, 0x0004, Answer::Numbers, "one");
         // The second Describe of the same item is the fault.
         Describe(m, 0x0004, Answer::Numbers, "again"); return Line();
     },
     "item 0x0004: found a second description; expected each item described once"},
    {"setting code named twice",
     [](ImageModel& m) { DescribeSetting(m, 28, "paper", {{9, "A4"}, {9, "A4 again"}}); return Line(); },
     "setting 28: found code 9 named twice; expected each code named once"},
};

TEST(ModelBuilder, ACatalogueMistakeGetsOneMessageAtTheLineAtFault) {
    for (const BrokenModel& broken : kBadCatalogues) {
        SCOPED_TRACE(broken.name);
        ImageModel model;
        const uint32_t line = broken.write(model);
        std::vector<ModelError> errors;
        // CheckCatalogue must refuse the model and report its one mistake at the model line.
        EXPECT_FALSE(CheckCatalogue(model, errors));
        ExpectOneMistakeAt(errors, line, broken.message);
    }
}

// Every side table counts: a described static list, bundle, layout table
// and items of the index, computed leaves included, pass.
TEST(ModelBuilder, ACatalogueThatDescribesEveryAnsweredItemPasses) {
    // Each kind of answered item appears and is described once: a bundle, a static list, a layout
    // row, an indexed item with a computed leaf under a switch, and an item whose root is
    // computed.
    ImageModel m;
    const Ref reset = Bytes(kFragmentItem, {0x1B, 0x40});
    Tree(m, reset);
    ItemOverEveryTree(m, kFragmentItem);
    Describe(m, kFragmentItem, Answer::Commands, "fragments");
    Bundle(m, 0x101B, {reset});
    Describe(m, 0x101B, Answer::Commands, "reset");
    ChoiceList(m, 7, {{7, 15302}});
    Describe(m, 0x1013, Answer::ChoiceList, "every choice of setting 7");
    LayoutRow(m, LayoutKey{});
    Describe(m, 0x101E, Answer::LayoutRecord, "records");
    Item(m, 0x1004, Switch(28, {Case(256, Computed(0x1004, ComputedKind::MarginTable))}));
    Describe(m, 0x1004, Answer::Numbers, "four numbers");
    Item(m, 0x1032, Computed(0x1032, ComputedKind::FlagCommand));
    Describe(m, 0x1032, Answer::Commands, "a command");
    // Each code of setting 28 is named only once.
    DescribeSetting(m, 28, "paper-size code", {{9, "A4"}});
    std::vector<ModelError> errors;
    EXPECT_TRUE(CheckCatalogue(m, errors)) << Listed(errors);
}

// Item 0x0008 names the printer-data value of setting 7 "Mode"; 0x2001
// answers by that value, 0x2002 by the country code and 0x2003 by ranges of
// setting 3. The fragment item over every tree and one layout row of empty
// records make the image whole, as the verifier wants it.
ImageModel SelectorModel() {
    ImageModel m;
    ItemOverEveryTree(m, kFragmentItem);
    // One layout row with one empty record in each array is what the verifier needs for a whole
    // image.
    m.layout.keys.push_back(LayoutKey{});
    m.layout.recordsA.push_back({});
    m.layout.recordsB.push_back({});
    m.layout.recordsC.push_back({});
    m.layout.recordsD.push_back({});
    Item(m, kValueNameItem, Switch(0, {Case(7, Text(kValueNameItem, "Mode"))}));
    // A "Mode" value of 3 gives 1; any other value, or none at all, gives the default 0.
    Item(m, 0x2001, PrinterDataSwitch(7, {Case(3, Int8(0x2001, {1})), Default(Int8(0x2001, {0}))}));
    // A range includes both its bounds, so codes 40 to 49 give 1, code 81 gives 2 and any other
    // code gives 0.
    Item(m, 0x2002, CountrySwitch(kCountrySourceKey, {
        Range(40, 49, Int8(0x2002, {1})),
        Case(81, Int8(0x2002, {2})),
        Default(Int8(0x2002, {0})),
    }));
    // There is no default. The two ranges cover -5 to 100 without a gap, and a setting outside
    // them finds no case.
    Item(m, 0x2003, Switch(3, {Range(-5, 5, Int8(0x2003, {1})), Range(6, 100, Int8(0x2003, {2}))}));
    return m;
}

TEST(ModelBuilder, SelectorsOnPrinterDataCountryAndRangesAnswerThroughTheEngine) {
    const ImageModel model = SelectorModel();
    LaidOutImage laidOut;
    std::vector<ModelError> errors;
    ASSERT_TRUE(LayOutImage(model, laidOut, errors)) << Listed(errors);
    EXPECT_TRUE(errors.empty()) << Listed(errors);
    const DatabaseImage image = laidOut.tables.View();
    const ImageVerification verification = VerifyImage(image);
    for (const ImageProblem& problem : verification.problems) ADD_FAILURE() << problem.message;
    // One of each selector, and three RangeCases: one under the country switch and two under
    // setting 3.
    EXPECT_EQ(verification.figures.nodesByKind[KIND_PRINTER_DATA_SWITCH], 1u);
    EXPECT_EQ(verification.figures.nodesByKind[KIND_COUNTRY_SWITCH], 1u);
    EXPECT_EQ(verification.figures.nodesByKind[KIND_RANGE_CASE], 3u);

    // Marks a row whose printer holds no "Mode" value; this value is never stored.
    constexpr int32_t kUnset = -1;
    struct Row {
        const char* name;
        uint16_t item;
        int32_t printerValue;  // kUnset: the printer holds no "Mode"
        const char* country;
        int32_t setting3;
        int32_t result;
        int32_t value;  // when RESULT_OK
    };
    // Each range is checked at both bounds and one step past them. For example, countries 39 and
    // 50 fall outside 40 to 49 and reach the default 0.
    const Row rows[] = {
        {"printer value matches its case", 0x2001, 3, "49", 0, RESULT_OK, 1},
        {"printer value matches no case", 0x2001, 4, "49", 0, RESULT_OK, 0},
        {"printer value missing", 0x2001, kUnset, "49", 0, RESULT_OK, 0},
        {"country at a range's low bound", 0x2002, kUnset, "40", 0, RESULT_OK, 1},
        {"country at a range's high bound", 0x2002, kUnset, "49", 0, RESULT_OK, 1},
        {"country below the range", 0x2002, kUnset, "39", 0, RESULT_OK, 0},
        {"country above the range", 0x2002, kUnset, "50", 0, RESULT_OK, 0},
        {"country of a value case", 0x2002, kUnset, "81", 0, RESULT_OK, 2},
        {"setting at the first range's low bound", 0x2003, kUnset, "49", -5, RESULT_OK, 1},
        {"setting at the first range's high bound", 0x2003, kUnset, "49", 5, RESULT_OK, 1},
        {"setting at the second range's low bound", 0x2003, kUnset, "49", 6, RESULT_OK, 2},
        {"setting at the second range's high bound", 0x2003, kUnset, "49", 100, RESULT_OK, 2},
        {"setting below every range", 0x2003, kUnset, "49", -6, RESULT_NO_VALUE, 0},
        {"setting above every range", 0x2003, kUnset, "49", 101, RESULT_NO_VALUE, 0},
    };
    const fake::WideString printer = HVL_WIDE("Office");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Resetting for each row leaves no printer value or country code from an earlier row.
        fake::ResetFakePlatform();
        fake::AddPrinter(printer);
        if (row.printerValue != kUnset) {
            fake::SetPrinterDword(printer, HVL_WIDE("Mode"), static_cast<uint32_t>(row.printerValue));
        }
        fake::SetCountryCode(row.country);
        // The handle comes from CallerHandle, so the lookup reads printer data without the fake
        // counting an open.
        const test::Request request = test::Request(4).Set(3, row.setting3).Printer(fake::CallerHandle(printer));
        LeafRef leaf{};
        // ASSERT stops the row at a wrong result, before its leaf is inspected.
        ASSERT_EQ(LookupItem(image, row.item, request.Record(), &leaf), row.result);
        // A row that expects no value has no leaf to check.
        if (row.result != RESULT_OK) continue;
        EXPECT_EQ(NodeKindOf(leaf.head), KIND_LEAF_INT8);
        EXPECT_EQ(KeyOf(leaf.tail), row.item);
        // An int8 leaf's operand is its offset in bytePool; the byte there, read as signed, is the
        // value answered.
        EXPECT_EQ(static_cast<int8_t>(laidOut.tables.bytePool.at(OperandOf(leaf.head))), row.value);
    }
}

}  // namespace
}  // namespace hvl::imagegen
