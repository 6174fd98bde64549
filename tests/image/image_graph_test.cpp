// image_graph_test.cpp - what the graph module says a node leads to, and how
// a value case matches, on a small hand-made node table.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixture_image.h"
#include "image/image_graph.h"

#include <gtest/gtest.h>

namespace hvl::test {
namespace {

using Link = std::pair<uint32_t, NodeLink>;

// One node of each way of leading on; int32Pool holds one range, 10..20, and
// a lone bound at 2.
FixtureImage GraphImage() {
    FixtureImage f;
    f.int32Pool = {10, 20, 30};
    f.String("A4");
    f.Add(Node(KIND_SEQUENCE, 1, 2, 0));                   // 0: children 1, 2
    f.Add(Node(KIND_SETTING_SWITCH, 3, 2, 5));             // 1: cases 3, 4
    f.Add(Node(KIND_MASKED_SETTING_SWITCH, 5, 2, 79));     // 2: MaskSpec 5, cases 6, 7
    f.Add(CaseNode(KIND_VALUE_CASE, 8, 7));                // 3
    f.Add(CaseNode(KIND_DEFAULT_CASE, 9, 0));              // 4
    f.Add(CaseNode(KIND_MASK_SPEC, 6, 0xF0));              // 5: the cases start at 6
    f.Add(CaseNode(KIND_RANGE_CASE, 8, 0));                // 6
    f.Add(CaseNode(KIND_RANGE_CASE, 9, 2));                // 7: its range reaches past the pool
    f.Add(CaseNode(KIND_STRING_CASE, 9, 10));              // 8: text in node 10
    f.Add(Node(KIND_LEAF_INT8, 0, 1, 0x0004));             // 9
    f.Add(Node(KIND_LEAF_BYTES, 0, 2, 0));                 // 10: "A4"
    f.Add(Node(KIND_GUARD, 10, 5, 1));                     // 11: children 10 to 14, of 12 nodes
    return f;
}

std::vector<Link> LinksOf(const DatabaseImage& image, NodeEntry node) {
    std::vector<Link> links;
    ForEachLink(image, node, [&](uint32_t index, NodeLink link) { links.emplace_back(index, link); });
    return links;
}

TEST(ImageGraph, EachKindLeadsOnInItsRolesAndInImageOrder) {
    const FixtureImage f = GraphImage();
    const DatabaseImage image = f.View();
    const struct {
        const char* what;
        NodeEntry node;
        std::vector<Link> links;
    } cases[] = {
        {"run", f.nodes[0], {{1, NodeLink::Child}, {2, NodeLink::Child}}},
        {"selector", f.nodes[1], {{3, NodeLink::Case}, {4, NodeLink::Case}}},
        {"masked switch: its MaskSpec, then the cases at the mask's operand, as many as the switch says",
         f.nodes[2], {{5, NodeLink::MaskSpec}, {6, NodeLink::Case}, {7, NodeLink::Case}}},
        {"MaskSpec", f.nodes[5], {}},
        {"value case", f.nodes[3], {{8, NodeLink::Target}}},
        {"string case: target, then its text", f.nodes[8], {{9, NodeLink::Target}, {10, NodeLink::CaseString}}},
        {"string case whose text is past the table: its target only", CaseNode(KIND_STRING_CASE, 9, 12),
         {{9, NodeLink::Target}}},
        {"leaf", f.nodes[9], {}},
        {"run past the table: only its in-table prefix", f.nodes[11], {{10, NodeLink::Child}, {11, NodeLink::Child}}},
        {"run starting past the table", Node(KIND_SEQUENCE, 12, 3, 0), {}},
        {"case whose target is past the table", CaseNode(KIND_DEFAULT_CASE, 12, 0), {}},
        {"masked switch whose operand is no MaskSpec: no cases", Node(KIND_MASKED_SETTING_SWITCH, 9, 2, 79),
         {{9, NodeLink::MaskSpec}}},
        {"unknown kind", Node(22, 1, 2, 0), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinksOf(image, c.node), c.links) << c.what;
    }
}

TEST(ImageGraph, WalkDescendsIntoChildrenAndCaseTargetsOnly) {
    const FixtureImage f = GraphImage();
    const DatabaseImage image = f.View();
    const struct {
        const char* what;
        uint32_t node;
        std::vector<uint32_t> next;
    } cases[] = {
        {"run", 0, {1, 2}},
        {"selector: the targets of its cases", 1, {8, 9}},
        {"masked switch: not its MaskSpec", 2, {8, 9}},
        {"case: scanned, never walked into", 3, {}},
        {"string case: neither its target nor its text", 8, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> next;
        ForEachDescent(image, f.nodes[c.node], [&](uint32_t index) { next.push_back(index); });
        EXPECT_EQ(next, c.next) << c.what;
    }
    NodeRun run;
    EXPECT_TRUE(RunOf(image, f.nodes[2], &run));
    EXPECT_EQ(run.first, 6u);
    EXPECT_EQ(run.count, 2u);
    EXPECT_FALSE(RunOf(image, Node(KIND_MASKED_SETTING_SWITCH, 9, 2, 79), &run));
}

TEST(ImageGraph, WithoutANodeTableNoNodeIsReached) {
    // A count without its table, as a damaged image could hold them.
    DatabaseImage image{};
    image.nodeCount = 12;
    NodeEntry node{0xEEEEEEEE, 0xEEEEEEEE};
    EXPECT_FALSE(NodeAt(image, 0, &node));
    EXPECT_EQ(node.head, 0xEEEEEEEEu) << "left as it was";
    EXPECT_EQ(LinksOf(image, Node(KIND_SEQUENCE, 0, 2, 0)), std::vector<Link>{});
    EXPECT_EQ(LinksOf(image, CaseNode(KIND_STRING_CASE, 1, 2)), std::vector<Link>{});
    NodeRun run;
    EXPECT_FALSE(RunOf(image, Node(KIND_MASKED_SETTING_SWITCH, 0, 2, 79), &run));
}

TEST(ImageGraph, KindPredicatesHoldForTheirKindsOnly) {
    // Each set as the format lists it; every other kind of the 256, kind 0
    // and the undefined ones included, lies outside it.
    const struct {
        const char* name;
        bool (*holds)(uint8_t);
        std::vector<uint8_t> kinds;
    } sets[] = {
        {"leaf", IsLeafKind,
         {KIND_LEAF_BYTES, KIND_LEAF_INT32, KIND_LEAF_INT8, KIND_LEAF_INT16, KIND_LEAF_UINT8, KIND_LEAF_UINT16,
          KIND_LEAF_TEXT, KIND_LEAF_COMPUTED}},
        {"stored leaf", IsStoredLeafKind,
         {KIND_LEAF_BYTES, KIND_LEAF_INT32, KIND_LEAF_INT8, KIND_LEAF_INT16, KIND_LEAF_UINT8, KIND_LEAF_UINT16,
          KIND_LEAF_TEXT}},
        {"integer leaf", IsIntegerLeafKind,
         {KIND_LEAF_INT32, KIND_LEAF_INT8, KIND_LEAF_INT16, KIND_LEAF_UINT8, KIND_LEAF_UINT16}},
        {"selector", IsSelectorKind,
         {KIND_SETTING_SWITCH, KIND_STRING_SWITCH, KIND_PRINTER_DATA_SWITCH, KIND_COUNTRY_SWITCH,
          KIND_MASKED_SETTING_SWITCH}},
        {"value selector", IsValueSelectorKind,
         {KIND_SETTING_SWITCH, KIND_PRINTER_DATA_SWITCH, KIND_COUNTRY_SWITCH, KIND_MASKED_SETTING_SWITCH}},
        {"case", IsCaseKind, {KIND_VALUE_CASE, KIND_STRING_CASE, KIND_DEFAULT_CASE, KIND_RANGE_CASE}},
        {"run", IsRunKind, {KIND_SEQUENCE, KIND_GUARDED_SEQUENCE, KIND_GUARD}},
    };
    for (const auto& set : sets) {
        for (int kind = 0; kind <= 255; ++kind) {
            const bool listed = std::count(set.kinds.begin(), set.kinds.end(), kind) != 0;
            EXPECT_EQ(set.holds(static_cast<uint8_t>(kind)), listed) << set.name << ", kind " << kind;
        }
    }
    // The format defines the kinds 1 to 21, and names exactly those.
    for (int kind = 0; kind <= 255; ++kind) {
        const bool defined = kind >= KIND_LEAF_BYTES && kind <= KIND_RANGE_CASE;
        EXPECT_EQ(IsKnownKind(static_cast<uint8_t>(kind)), defined) << kind;
        EXPECT_EQ(NodeKindName(static_cast<uint8_t>(kind)) != nullptr, defined) << kind;
    }
}

TEST(ImageGraph, ValueCasesMatchByTheirRule) {
    const FixtureImage f = GraphImage();
    const DatabaseImage image = f.View();
    const struct {
        const char* what;
        NodeEntry choice;
        int32_t value;
        CaseMatch match;
    } cases[] = {
        {"value equal", CaseNode(KIND_VALUE_CASE, 9, 7), 7, CaseMatch::Yes},
        {"value other", CaseNode(KIND_VALUE_CASE, 9, 7), 8, CaseMatch::No},
        {"negative value", CaseNode(KIND_VALUE_CASE, 9, 0xFFFFFFFFu), -1, CaseMatch::Yes},
        {"default", CaseNode(KIND_DEFAULT_CASE, 9, 0), -123, CaseMatch::Yes},
        {"range low bound", f.nodes[6], 10, CaseMatch::Yes},
        {"range high bound", f.nodes[6], 20, CaseMatch::Yes},
        {"below the range", f.nodes[6], 9, CaseMatch::No},
        {"above the range", f.nodes[6], 21, CaseMatch::No},
        {"range past the pool", f.nodes[7], 30, CaseMatch::Broken},
        {"range index that wraps", CaseNode(KIND_RANGE_CASE, 9, 0xFFFFFFFFu), 10, CaseMatch::Broken},
        {"string case", f.nodes[8], 0, CaseMatch::Broken},
        {"not a case", f.nodes[9], 0, CaseMatch::Broken},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchValueCase(image, c.choice, c.value), c.match) << c.what;
    }
    FixtureImage noPool = GraphImage();
    noPool.int32Pool.clear();
    EXPECT_EQ(MatchValueCase(noPool.View(), f.nodes[6], 10), CaseMatch::Broken) << "range without int32Pool";
}

TEST(ImageGraph, StringCasesAndGuardsMatchByTheirRules) {
    FixtureImage f = GraphImage();
    f.Add(Node(KIND_LEAF_BYTES, 1, 2, 0));  // 12: bytes 1 and 2 of the 2-byte pool
    const DatabaseImage image = f.View();
    const struct {
        const char* what;
        NodeEntry choice;
        std::string_view argument;
        CaseMatch match;
    } strings[] = {
        {"equal text", f.nodes[8], "A4", CaseMatch::Yes},
        {"a prefix of it", f.nodes[8], "A", CaseMatch::No},
        {"longer, starting with it", f.nodes[8], "A44", CaseMatch::No},
        {"other case of letters", f.nodes[8], "a4", CaseMatch::No},
        {"empty argument", f.nodes[8], "", CaseMatch::No},
        {"default takes any", CaseNode(KIND_DEFAULT_CASE, 9, 0), "whatever", CaseMatch::Yes},
        {"text node of another kind", CaseNode(KIND_STRING_CASE, 9, 9), "A4", CaseMatch::Broken},
        {"text node past the table", CaseNode(KIND_STRING_CASE, 9, 13), "A4", CaseMatch::Broken},
        {"text past the pool", CaseNode(KIND_STRING_CASE, 9, 12), "4", CaseMatch::Broken},
        {"a value case", f.nodes[3], "7", CaseMatch::Broken},
    };
    for (const auto& c : strings) EXPECT_EQ(MatchStringCase(image, c.choice, c.argument), c.match) << c.what;
    EXPECT_EQ(MatchStringCase(DatabaseImage{}, f.nodes[8], "A4"), CaseMatch::Broken) << "an image without nodes";

    const NodeEntry guardOf1 = f.nodes[11];
    const struct {
        const char* what;
        NodeEntry child;
        int32_t setting;
        bool admitted;
    } guards[] = {
        {"guard of the value", guardOf1, 1, true},
        {"guard of another value", guardOf1, 2, false},
        {"a value past 16 bits that wraps to the key", guardOf1, 0x10001, false},
        {"a negative value", guardOf1, -1, false},
        {"a child that is no guard", f.nodes[9], 2, true},
    };
    for (const auto& c : guards) EXPECT_EQ(GuardAdmits(c.child, c.setting), c.admitted) << c.what;
}

}  // namespace
}  // namespace hvl::test
