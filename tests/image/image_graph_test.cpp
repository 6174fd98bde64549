// image_graph_test.cpp - what the graph module says a node leads to, and how
// a value case matches, on a small hand-made node table.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture_image.h"
#include "image/image_graph.h"

#include <gtest/gtest.h>

namespace hvl::test {
namespace {

// The string-case rule is forced inline, so each call of it in a program is
// a copy of its own, and the coverage report counts the branches of every
// copy as the rule's: a copy that one case alone reaches would show the
// rule's other branches as never taken. The tests here call it through this
// one function, whose copy every case reaches.
CaseMatch MatchCase(const StringCaseTables& tables, NodeEntry choice, const RequestRecord* request,
                    uint32_t stringIndex, StringArgument& argument) {
    return MatchStringCase(tables, choice, request, stringIndex, argument);
}

using Link = std::pair<uint32_t, NodeLink>;

// One node of each way of leading on; int32Pool holds one range, 10..20, and
// a lone bound at 2.
FixtureImage GraphImage() {
    // Node indices in the comments follow the order of the Add calls.
    FixtureImage f;
    // A range case with tail 0 reads entries 0 and 1, giving 10..20. Tail 2 reads entries 2 and 3,
    // and entry 3 lies past this 3-entry pool.
    f.int32Pool = {10, 20, 30};
    // The string pool is exactly the 2 bytes "A4", both covered by node 10.
    f.String("A4");
    f.Add(Node(KIND_SEQUENCE, 1, 2, 0));                   // 0: children 1, 2
    f.Add(Node(KIND_SETTING_SWITCH, 3, 2, 5));             // 1: cases 3, 4
    // Head 5 names the MaskSpec. Its tail, 0xF0, is the mask, and its head, 6, is where the
    // switch's 2 cases begin. The switch reads setting 79.
    f.Add(Node(KIND_MASKED_SETTING_SWITCH, 5, 2, 79));     // 2: MaskSpec 5, cases 6, 7
    f.Add(CaseNode(KIND_VALUE_CASE, 8, 7));                // 3
    f.Add(CaseNode(KIND_DEFAULT_CASE, 9, 0));              // 4
    f.Add(CaseNode(KIND_MASK_SPEC, 6, 0xF0));              // 5: the cases start at 6
    f.Add(CaseNode(KIND_RANGE_CASE, 8, 0));                // 6
    f.Add(CaseNode(KIND_RANGE_CASE, 9, 2));                // 7: its range reaches past the pool
    f.Add(CaseNode(KIND_STRING_CASE, 9, 10));              // 8: text in node 10
    f.Add(Node(KIND_LEAF_INT8, 0, 1, 0x0004));             // 9
    f.Add(Node(KIND_LEAF_BYTES, 0, 2, 0));                 // 10: "A4"
    // A guard of key 1 whose run reaches past the end of the 12 nodes, used for the in-table
    // prefix case.
    f.Add(Node(KIND_GUARD, 10, 5, 1));                     // 11: children 10 to 14, of 12 nodes
    return f;
}

// Records each link in the order ForEachLink reports it.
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
    // Kind 22 is one past the last defined kind, so that case leads nowhere. A string case whose
    // text node is index 12 is already outside this 12-node table.
    for (const auto& c : cases) {
        EXPECT_EQ(LinksOf(image, c.node), c.links) << c.what;
    }
}

// Unlike ForEachLink, the walk goes from a selector straight to its cases' targets. Node 1 reaches
// 8 and 9 through cases 3 and 4. Node 2 reaches 8 and 9 through cases 6 and 7 and never visits
// MaskSpec 5.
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
    // RunOf takes the run's first node, 6, from the MaskSpec's head and its count, 2, from the
    // switch.
    NodeRun run;
    EXPECT_TRUE(RunOf(image, f.nodes[2], &run));
    EXPECT_EQ(run.first, 6u);
    EXPECT_EQ(run.count, 2u);
    // Node 9 is an int8 leaf and not a MaskSpec, so no run is found.
    EXPECT_FALSE(RunOf(image, Node(KIND_MASKED_SETTING_SWITCH, 9, 2, 79), &run));
}

TEST(ImageGraph, WithoutANodeTableNoNodeIsReached) {
    // A count without its table, as a damaged image could hold them.
    DatabaseImage image{};
    // A nonzero node count with a null node table.
    image.nodeCount = 12;
    // Filled with 0xEE bytes so that any write would show.
    NodeEntry node{0xEEEEEEEE, 0xEEEEEEEE};
    EXPECT_FALSE(NodeAt(image, 0, &node));
    EXPECT_EQ(node.head, 0xEEEEEEEEu) << "left as it was";
    // With no node readable, neither a run nor a string case reports a link.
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
        // All 256 values are tried, so a predicate that also takes some stray kind fails as well.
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
    // The tail 0xFFFFFFFF matches -1, compared as 32 bits. A range index of 0xFFFFFFFF would wrap
    // to 0 and read 10..20, matching 10; the Broken answer shows the bound check does not wrap. A
    // string case, or a node that is no case at all, is Broken rather than No.
    for (const auto& c : cases) {
        EXPECT_EQ(MatchValueCase(image, c.choice, c.value), c.match) << c.what;
    }
    // Clearing int32Pool leaves node 6's range with nothing to read.
    FixtureImage noPool = GraphImage();
    noPool.int32Pool.clear();
    EXPECT_EQ(MatchValueCase(noPool.View(), f.nodes[6], 10), CaseMatch::Broken) << "range without int32Pool";
}

TEST(ImageGraph, StringCasesAndGuardsMatchByTheirRules) {
    FixtureImage f = GraphImage();
    // Node 12 starts at byte 1 of the 2-byte pool and needs 2 bytes, so its text ends past the
    // pool.
    f.Add(Node(KIND_LEAF_BYTES, 1, 2, 0));  // 12: bytes 1 and 2 of the 2-byte pool
    f.Add(Node(KIND_LEAF_BYTES, 0, 0, 0));  // 13: the empty text
    // 14, the first index outside the table.
    const auto past = static_cast<uint32_t>(f.nodes.size());
    const DatabaseImage image = f.View();
    const struct {
        const char* what;
        NodeEntry choice;
        const char* argument;
        CaseMatch match;
    } strings[] = {
        {"equal text", f.nodes[8], "A4", CaseMatch::Yes},
        {"a prefix of it", f.nodes[8], "A", CaseMatch::No},
        {"longer, starting with it", f.nodes[8], "A44", CaseMatch::No},
        {"other case of letters", f.nodes[8], "a4", CaseMatch::No},
        {"another byte past the first", f.nodes[8], "A5", CaseMatch::No},
        {"empty argument", f.nodes[8], "", CaseMatch::No},
        {"the empty text, an empty argument", CaseNode(KIND_STRING_CASE, 9, 13), "", CaseMatch::Yes},
        {"the empty text, an argument", CaseNode(KIND_STRING_CASE, 9, 13), "A", CaseMatch::No},
        {"default takes any", CaseNode(KIND_DEFAULT_CASE, 9, 0), "whatever", CaseMatch::Yes},
        {"text node of another kind", CaseNode(KIND_STRING_CASE, 9, 9), "A4", CaseMatch::Broken},
        {"text node past the table", CaseNode(KIND_STRING_CASE, 9, past), "A4", CaseMatch::Broken},
        {"text past the pool", CaseNode(KIND_STRING_CASE, 9, 12), "4", CaseMatch::Broken},
        {"a value case", f.nodes[3], "7", CaseMatch::Broken},
    };
    // A match needs equal length and equal bytes, letter case included. "A", "A44" and "a4" all
    // miss "A4", and the empty text matches only the empty argument.
    for (const auto& c : strings) EXPECT_EQ(MatchStringCase(image, c.choice, c.argument), c.match) << c.what;
    // A default-constructed image has no node table, so even node 8's text cannot be found.
    EXPECT_EQ(MatchStringCase(DatabaseImage{}, f.nodes[8], "A4"), CaseMatch::Broken) << "an image without nodes";

    // Node 11, a Guard whose key is 1.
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
    // Guards compare the full 32-bit setting. 0x10001 shares key 1's low 16 bits and is still
    // refused, as is -1. A child of any other kind is admitted whatever the setting.
    for (const auto& c : guards) EXPECT_EQ(GuardAdmits(c.child, c.setting), c.admitted) << c.what;
}

TEST(ImageGraph, SettingSelectorsChooseByTheSettingUnderTheirMask) {
    const FixtureImage f = GraphImage();
    const DatabaseImage image = f.View();
    FixtureImage noSpec = GraphImage();
    // Node 5 becomes a DefaultCase, so node 2's head no longer names a MaskSpec.
    noSpec.nodes[5] = CaseNode(KIND_DEFAULT_CASE, 6, 0xF0);
    const struct {
        const char* what;
        const DatabaseImage image;
        NodeEntry selector;
        bool masked;
        uint32_t mask;
    } selectors[] = {
        {"a SettingSwitch keeps every bit", image, f.nodes[1], true, 0xFFFFFFFFu},
        {"a MaskedSettingSwitch keeps its MaskSpec's bits", image, f.nodes[2], true, 0xF0},
        {"a masked switch without its MaskSpec", noSpec.View(), f.nodes[2], false, 0},
        {"a masked switch whose MaskSpec lies past the table", image, Node(KIND_MASKED_SETTING_SWITCH, 12, 2, 79),
         false, 0},
        {"a StringSwitch reads no setting", image, Node(KIND_STRING_SWITCH, 8, 1, 0), false, 0},
        {"a CountrySwitch reads no setting", image, Node(KIND_COUNTRY_SWITCH, 3, 2, kCountrySourceKey), false, 0},
    };
    for (const auto& c : selectors) {
        // A sentinel value; the mask is compared only where SelectorMaskOf reports one.
        uint32_t mask = 0x12345678u;
        EXPECT_EQ(SelectorMaskOf(c.image, c.selector, &mask), c.masked) << c.what;
        if (c.masked) {
            EXPECT_EQ(mask, c.mask) << c.what;
        }
    }
    const struct {
        int32_t setting;
        uint32_t mask;
        int32_t value;
    } values[] = {
        {0x1F7, 0xFFFFFFFFu, 0x1F7}, {-2, 0xFFFFFFFFu, -2}, {0x1F7, 0xF0, 0xF0},
        {0x10F, 0xF0, 0},            {-1, 0xF0, 0xF0},      {-1, 0x800000u, 0x800000},
    };
    // The value is the setting ANDed with the mask: 0x1F7 & 0xF0 = 0xF0 and 0x10F & 0xF0 = 0.
    // Under 0x800000, -1 keeps just that bit.
    for (const auto& v : values) {
        EXPECT_EQ(SelectorValueOf(v.setting, v.mask), v.value) << v.setting << " under " << v.mask;
    }
}

TEST(ImageGraph, StringArgumentIsTheRequestsEntryAndANullEntryReadsEmpty) {
    // Entry 1 is a null pointer, which reads as the empty string rather than as missing.
    const char* strings[] = {"A4", nullptr};
    RequestRecord request{};
    request.strings = strings;
    request.stringCount = 2;
    RequestRecord noStrings = request;
    noStrings.strings = nullptr;
    const struct {
        const char* what;
        const RequestRecord* request;
        uint32_t index;
        const char* text;  // null: the request does not carry it
    } cases[] = {
        {"an entry", &request, 0, "A4"},
        {"a null entry", &request, 1, ""},
        {"the index of the count", &request, 2, nullptr},
        {"an index far past it", &request, 0xFFFFu, nullptr},
        {"no string array", &noStrings, 0, nullptr},
        {"no request", nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        // A sentinel; text is compared only when the argument is carried.
        const char* text = "untouched";
        const bool carried = StringArgumentOf(c.request, c.index, &text);
        EXPECT_EQ(carried, c.text != nullptr) << c.what;
        if (carried) {
            EXPECT_STREQ(text, c.text) << c.what;
        }
    }
}

// A StringCase's text is the bytes of the LeafBytes node its tail names,
// found only where the node and its bytes lie inside the image.
TEST(ImageGraph, StringCaseTextIsTheBytesOfTheNodeItNames) {
    FixtureImage f = GraphImage();
    // Node 12 ends one byte past the 2-byte pool.
    f.Add(Node(KIND_LEAF_BYTES, 1, 2, 0));  // 12: bytes 1 and 2 of the 2-byte pool
    const DatabaseImage image = f.View();
    const uint8_t* text = nullptr;
    uint16_t length = 0;
    // Node 8's tail names node 10, whose 2 bytes make up the whole pool.
    ASSERT_TRUE(StringCaseText(image, f.nodes[8], &text, &length));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), length), "A4");
    const struct {
        const char* what;
        DatabaseImage image;
        NodeEntry choice;
    } broken[] = {
        {"a text past the pool", image, CaseNode(KIND_STRING_CASE, 9, 12)},
        {"a node of another kind", image, CaseNode(KIND_STRING_CASE, 9, 9)},
        {"a node past the table", image, CaseNode(KIND_STRING_CASE, 9, 13)},
        {"an image without nodes", DatabaseImage{}, f.nodes[8]},
    };
    // The cases cover node 12, whose bytes overrun the pool; node 9, an int8 leaf; and index 13,
    // past this 13-node table. text is reset to null before each call and stays null.
    for (const auto& c : broken) {
        text = nullptr;
        EXPECT_FALSE(StringCaseText(c.image, c.choice, &text, &length)) << c.what;
        EXPECT_EQ(text, nullptr) << c.what;
    }
}

// The switch of the StringCase at node 8 reads string 1; its text is "A4".
TEST(ImageGraph, StringCaseAsksForTheArgumentBeforeItsTextAndOnlyOnce) {
    FixtureImage f = GraphImage();
    f.Add(Node(KIND_LEAF_BYTES, 1, 2, 0));  // 12: bytes 1 and 2 of the 2-byte pool
    const DatabaseImage image = f.View();
    // The string-case rule is given only these four fields, not the whole image.
    const StringCaseTables tables{image.nodes, image.nodeCount, image.stringPool, image.stringCount};
    const char* strings[] = {"x", "A4"};
    RequestRecord carries{};
    carries.strings = strings;
    carries.stringCount = 2;
    RequestRecord lacks = carries;
    // The same array with a count of 1, so string 1 is not carried.
    lacks.stringCount = 1;
    // Node 12's text lies past the pool.
    const NodeEntry pastPool = CaseNode(KIND_STRING_CASE, 9, 12);
    const struct {
        const char* what;
        NodeEntry choice;
        const RequestRecord* request;
        CaseMatch match;
    } cases[] = {
        {"the argument taken from the request", f.nodes[8], &carries, CaseMatch::Yes},
        {"no argument", f.nodes[8], &lacks, CaseMatch::NoString},
        {"no argument, and a text past the pool", pastPool, &lacks, CaseMatch::NoString},
        {"no request", pastPool, nullptr, CaseMatch::NoString},
        {"an argument, and a text past the pool", pastPool, &carries, CaseMatch::Broken},
        {"a DefaultCase needs no argument", CaseNode(KIND_DEFAULT_CASE, 9, 0), &lacks, CaseMatch::Yes},
        {"a value case is no case of a StringSwitch", f.nodes[3], &carries, CaseMatch::Broken},
    };
    // Without an argument the answer is NoString even where the text is broken. With an argument
    // and a broken text it is Broken. The argument is therefore asked for before the text is read.
    for (const auto& c : cases) {
        StringArgument argument;
        EXPECT_EQ(MatchCase(tables, c.choice, c.request, 1, argument), c.match) << c.what;
    }
    // Taken once: the argument read at the first StringCase is the one later cases compare.
    StringArgument argument;
    // This first call takes "A4" from carries into argument. The second call, given lacks with its
    // string 1 missing, still matches by reusing what was taken.
    EXPECT_EQ(MatchCase(tables, f.nodes[8], &carries, 1, argument), CaseMatch::Yes);
    EXPECT_EQ(MatchCase(tables, f.nodes[8], &lacks, 1, argument), CaseMatch::Yes);
    // The argument is read no further than one byte past the case's text:
    // an argument of exactly three bytes without a NUL differs from "A4".
    auto unterminated = std::make_unique<char[]>(3);
    // Three bytes with no NUL. The third byte, 'X', stands where the 2-byte text has ended, so the
    // comparison answers No.
    std::memcpy(unterminated.get(), "A4X", 3);
    // Built with the argument already taken, so the null request is never consulted.
    StringArgument longer{unterminated.get()};
    EXPECT_EQ(MatchCase(tables, f.nodes[8], nullptr, 1, longer), CaseMatch::No);
}

// The probes are the value-case and guard rules as a block scan tests them:
// what a probe passes over, the rule rejects, and a ValueCase it stops at
// the rule takes.
TEST(ImageGraph, ProbesPassOverExactlyWhatTheirRulesReject) {
    const FixtureImage f = GraphImage();
    const DatabaseImage image = f.View();
    // Value cases whose tails equal a value, differ from it, or share only its low 16 bits; a
    // default case; both range cases; guards; and a sequence.
    const NodeEntry nodes[] = {
        CaseNode(KIND_VALUE_CASE, 9, 7),     CaseNode(KIND_VALUE_CASE, 9, 0x10007), CaseNode(KIND_VALUE_CASE, 7, 8),
        CaseNode(KIND_VALUE_CASE, 9, 0xFFFFFFFFu), CaseNode(KIND_DEFAULT_CASE, 9, 0), f.nodes[6], f.nodes[7],
        Node(KIND_GUARD, 7, 3, 7),           Node(KIND_GUARD, 0, 0, 0xFFFF),        Node(KIND_GUARD, 7, 7, 0),
        Node(KIND_SEQUENCE, 7, 1, 7),
    };
    // 0x10007 and 0x10000 share low bits with keys 7 and 0, and -1 meets the tail 0xFFFFFFFF.
    for (const int32_t value : {7, 8, 15, 0x10007, -1, 0xFFFF, 0x10000, 0}) {
        for (const NodeEntry& node : nodes) {
            const uint8_t kind = NodeKindOf(node.head);
            const CaseMatch match = MatchValueCase(image, node, value);
            // Where a probe passes over a node, the rule must refuse that node. Where it stops at
            // a ValueCase, the rule must take it. Where it stops at any other kind, the rule's
            // answer is not checked.
            if (!StopsAt(ValueCaseProbe(value), node)) {
                EXPECT_EQ(match, CaseMatch::No) << "value " << value << ", kind " << int{kind};
            } else if (kind == KIND_VALUE_CASE) {
                EXPECT_EQ(match, CaseMatch::Yes) << "value " << value;
            }
            // For guards, the probe and GuardAdmits must agree in both directions.
            EXPECT_EQ(StopsAt(GuardProbe(value), node), GuardAdmits(node, value))
                << "setting " << value << ", kind " << int{kind};
        }
    }
}

}  // namespace
}  // namespace hvl::test
