// hvldb lint: each rule on a small model that breaks it once yields exactly
// that finding, located at the builder call that made the node at fault; a
// model with none of the faults yields nothing, and so does the built-in one
// beyond its accepted findings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accepted_findings.h"
#include "builder/image_layout.h"
#include "builder/model_builder.h"
#include "builder/node_origins.h"
#include "image/builtin_image.h"
#include "lint.h"
#include "model_lines.h"

namespace hvldb {
namespace {

using namespace hvl::imagegen;

// The line it is called on.
constexpr uint32_t Line(uint32_t line = __builtin_LINE()) { return line; }

// Lays the model out and lints it; each finding as hvldb prints it.
std::vector<std::string> Lint(const ImageModel& model) {
    LaidOutImage image;
    std::vector<ModelError> errors;
    EXPECT_TRUE(LayOutImage(model, image, errors)) << (errors.empty() ? "" : errors.front().message);
    std::vector<std::string> lines;
    for (const Finding& finding : LintImage(image.tables.View())) {
        lines.push_back(finding.rule + " " + FindingText(finding, LaidOutModelLines(image)));
    }
    return lines;
}

// "tests/tools/lint_test.cpp:LINE" as the origin of a node made on line.
std::string At(uint32_t line) { return ModelRelativePath(__FILE__) + ":" + std::to_string(line); }

struct BrokenModel {
    const char* name;
    uint32_t (*write)(ImageModel& m);  // returns the line at fault
    std::string finding;               // with "@" for the file:line
};

const BrokenModel kBrokenModels[] = {
    {"a value case repeated",
     [](ImageModel& m) {
         const Ref one = Int8(0x0010, {1});
         Item(m, 0x0010, Switch(5, {Case(1, one),
                                    Case(1, one), Default(one)})); return Line();
     },
     "dead-case @: 0x0010 on s5: case 1 already taken by the case 1; a case that some value reaches (first match "
     "decides)"},
    {"a value case inside an earlier range",
     [](ImageModel& m) {
         const Ref one = Int8(0x0010, {1});
         Item(m, 0x0010, Switch(5, {Range(1, 5, one),
                                    Case(3, one), Default(Int8(0x0010, {2}))})); return Line();
     },
     "dead-case @: 0x0010 on s5: case 3 already taken by the case 1..5; a case that some value reaches (first "
     "match decides)"},
    {"a case value the setting's static list never offers",
     [](ImageModel& m) {
         ChoiceList(m, 7, {{1, 100}, {2, 200}});
         const Ref one = Int8(0x0010, {1});
         Item(m, 0x0010, Switch(7, {Case(1, one),
                                    Case(3, one), Default(one)})); return Line();
     },
     "value-outside-list @: 0x0010 on s7: case 3, which no choice offers; a value the static list of s7 offers "
     "(1 2)"},
    {"a masked case with bits outside the mask",
     [](ImageModel& m) {
         const Ref one = Int8(0x0010, {1});
         Item(m, 0x0010, Masked(79, 0xF0, {Case(0x10, one),
                                           Case(0x110, one), Default(one)})); return Line();
     },
     "bits-outside-mask @: 0x0010 on s79&0xF0: case 0x110, with bits 0x100 outside the mask; a value within the "
     "mask 0xF0"},
    {"a default pair naming a value the list does not hold",
     [](ImageModel& m) {
         Item(m, 0x1014, Int8(0x1014, {1, 2}));
         Item(m, 0x500D, Int32(0x500D, {3, 1})); return Line();
     },
     "default-outside-list @: 0x1014 default 3 from 0x500D is not in the list under -; a default the list holds"},
    {"a leaf that an earlier child always answers before",
     [](ImageModel& m) {
         Item(m, 0x0010, Seq({Int8(0x0010, {1}),
                              Int8(0x0010, {2})})); return Line();
     },
     "unreached-leaf @: 0x0010 LeafInt8 2 answers under no combination of the settings its trees test; a leaf "
     "some request reaches"},
    {"a static list that answers with no entry",
     [](ImageModel& m) {
         Item(m, 0x0010, Int8(0x0010, {1}));
         ChoiceList(m, 5, {}); return Line();
     },
     "empty-list @: 0x100F answers an empty list under -; at least one entry wherever the list answers"},
    {"an item whose tree holds only another item's leaf",
     [](ImageModel& m) {
         const Ref other = Int8(0x0011, {1});
         Item(m, 0x0011, other);
         Item(m, 0x0010, Switch(5, {Case(1, other)})); return Line();
     },
     "silent-item @: 0x0010 answers under no combination of the settings its tree tests; an item that some "
     "request is answered"},
    {"a bundle member without a fragment",
     [](ImageModel& m) {
         const Ref fragment = Bytes(0x5008, {1});
         const Ref none = Switch(5, {Case(1, Int8(0x0010, {1}))}); const uint32_t at = Line();
         Item(m, 0x0010, none);
         Tree(m, fragment);
         Bundle(m, 0x1019, {fragment, none}); return at;
     },
     "unreached-member @: 0x1019 member 1 yields no fragment under any combination; a member that some request "
     "takes a fragment from"},
    {"a database list's value labelled twice by its static list",
     [](ImageModel& m) {
         ChoiceList(m, 7, {{7, 100}, {4, 200}, {4, 300}}); Item(m, 0x1012, Int8(0x1012, {7, 4})); return Line();
     },
     "unanswered-value @: 0x1012 offers 4, which the static list of s7 labels 2 times; one label for each value "
     "the list offers (see @)"},
    {"two layout key rows with one key",
     [](ImageModel& m) {
         Item(m, 0x0010, Int8(0x0010, {1}));
         m.layout.recordsA.resize(1);
         m.layout.recordsB.resize(1);
         m.layout.recordsC.resize(1);
         m.layout.recordsD.resize(1);
         LayoutRow(m, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
         LayoutRow(m, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}); return Line();
     },
     "unreached-row @: 0x101E layout key row 1 has the key of row 0; a key no earlier row holds (the first "
     "matching row answers)"},
};

TEST(Lint, EachRuleFindsItsFaultOnceAtTheLineAtFault) {
    for (const BrokenModel& broken : kBrokenModels) {
        ImageModel model;
        const uint32_t line = broken.write(model);
        std::string expected = broken.finding;
        for (auto at = expected.find('@'); at != std::string::npos; at = expected.find('@', at)) {
            expected.replace(at, 1, At(line));
        }
        EXPECT_EQ(Lint(model), std::vector<std::string>{expected}) << broken.name;
    }
}

TEST(Lint, AModelWithoutTheFaultsHasNoFinding) {
    ImageModel model;
    ChoiceList(model, 7, {{1, 100}, {2, 200}});
    const Ref one = Int8(0x0010, {1});
    Item(model, 0x0010, Switch(7, {Case(1, one), Range(2, 3, Int8(0x0010, {2})), Default(Int8(0x0010, {3}))}));
    Item(model, 0x1014, Int8(0x1014, {1, 2}));
    Item(model, 0x500D, Int32(0x500D, {2, 1}));
    EXPECT_EQ(Lint(model), std::vector<std::string>{});
}

// A paper list offering a code that the paper table holds no guard for and
// setting 28's static list no label for: the list never answers, and the
// findings sit at the list's leaf, naming the static list and the tree of
// the detail item the list reads per entry.
TEST(Lint, AListValueNothingAnswersIsFoundAtItsLeafWithTheOtherPlace) {
    ImageModel model;
    const uint32_t list = Line(); ChoiceList(model, 28, {{1, 100}});
    const uint32_t leaf = Line(); Item(model, 0x1010, Int16(0x1010, {1, 2}));
    const uint32_t table = Line(); Item(model, 0x500E, Guarded(28, {Guard(1, {Int16(0x500E, {5})})}));
    EXPECT_EQ(Lint(model), (std::vector<std::string>{
                               "silent-list " + At(leaf) + ": 0x1010 answers no list under any of its 1 "
                               "combination; a list that some request is answered",
                               "unanswered-value " + At(leaf) + ": 0x1010 offers 2, which the static list of s28 "
                               "holds no label for; one label for each value the list offers (see " + At(list) + ")",
                               "unanswered-value " + At(leaf) + ": 0x1010 offers 2, for which 0x500E answers nothing "
                               "under s28 = 2; an answer of 0x500E for each value the list offers (see " +
                                   At(table) + ")",
                           }));
}

// One item's drawing sweeps that item alone: another item's unreached leaf
// is found by the whole lint and left out of the one item's.
TEST(Lint, OneItemsLintSweepsThatItemAlone) {
    ImageModel model;
    for (const uint16_t id : {uint16_t{0x0010}, uint16_t{0x0011}}) {
        Item(model, id, Seq({Int8(id, {1}), Int8(id, {2})}));
    }
    LaidOutImage image;
    std::vector<ModelError> errors;
    ASSERT_TRUE(LayOutImage(model, image, errors));
    const auto items = [](const std::vector<Finding>& findings) {
        std::vector<uint16_t> ids;
        for (const Finding& finding : findings) ids.push_back(finding.item);
        return ids;
    };
    EXPECT_EQ(items(LintImage(image.tables.View())), (std::vector<uint16_t>{0x0010, 0x0011}));
    EXPECT_EQ(items(LintImage(image.tables.View(), 0x0011)), (std::vector<uint16_t>{0x0011}));
}

// The tables the generator writes beside the built-in image place its
// static lists and layout rows as well as its nodes; a finding about a row
// the tables do not hold names the row.
TEST(Lint, TheBuiltInImageLocatesItsNodesListsAndLayoutRows) {
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    const ModelLineLocator locate = BuiltinModelLines(image);
    const auto at = [&locate](std::optional<uint32_t> node, std::optional<TableRow> row) {
        return FindingWhere(Finding{"rule", node, 0, "", "", row}, locate);
    };
    EXPECT_EQ(at(std::nullopt, TableRow{TableRow::Table::ChoiceList, 0}).rfind("model/model_drv_paper.cpp:", 0), 0u);
    EXPECT_EQ(at(std::nullopt, TableRow{TableRow::Table::LayoutKey, image.layout.keyCount - 1})
                  .rfind("model/model_side_tables.cpp:", 0),
              0u);
    EXPECT_EQ(at(image.nodeCount - 1, std::nullopt).rfind("model/model_", 0), 0u);
    EXPECT_EQ(at(std::nullopt, TableRow{TableRow::Table::LayoutKey, image.layout.keyCount}),
              "layout key row " + std::to_string(image.layout.keyCount));
    EXPECT_EQ(FindingWhere(Finding{"rule", 3, 0, "", "", std::nullopt}, NoModelLines()), "node 3");
}

TEST(Lint, AcceptedFindingsNeedAReasonAndAreListedOnce) {
    std::string error;
    const auto accepted = ParseAcceptedFindings("# comment\n\ndead-case 0x0010 on s5: x | kept on purpose\n", &error);
    ASSERT_TRUE(accepted) << error;
    EXPECT_EQ(accepted->at("dead-case 0x0010 on s5: x"), "kept on purpose");
    EXPECT_FALSE(ParseAcceptedFindings("dead-case 0x0010 x\n", &error));
    EXPECT_EQ(error, "line 1: want \"FINDING | REASON\", with a reason");
    EXPECT_FALSE(ParseAcceptedFindings("a | b\n\na | c\n", &error));
    EXPECT_EQ(error, "line 3: the finding is listed twice");
}

}  // namespace
}  // namespace hvldb
