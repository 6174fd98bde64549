// The tree walk: every node kind's matching rules and failures, over small
// fixture images.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/item_lookup.h"
#include "engine/tree_walk.h"
#include "engine/printer_data.h"
#include "image/image_graph.h"
#include "fake_platform.h"
#include "answering.h"
#include "fixture_image.h"

namespace hvl {
namespace {

using test::CaseNode;
using test::FixtureImage;
using test::Node;
using test::Request;

constexpr uint16_t kItem = 0x0101;

struct Outcome {
    int32_t result;
    LeafRef leaf;
};

// Walks node `start` of the image for kItem under the given request.
Outcome Walk(const FixtureImage& fixture, uint32_t start, const RequestRecord* request, uint32_t itemId = kItem) {
    const DatabaseImage image = fixture.View();
    LeafRef leaf{0xEEEEEEEE, 0xEEEEEEEE};
    const NodeEntry node = fixture.nodes.at(start);
    const int32_t result = WalkNode(image, itemId, request, node.head, node.tail, &leaf);
    return {result, leaf};
}

// The int8 value of the leaf a walk answered with.
int32_t ValueOf(const FixtureImage& fixture, const Outcome& outcome) {
    EXPECT_EQ(outcome.result, RESULT_OK);
    if (outcome.result != RESULT_OK) return -9999;
    return static_cast<int8_t>(fixture.bytePool.at(OperandOf(outcome.leaf.head)));
}

// A leaf of kItem holding one int8 value; returns the node index.
uint32_t ValueLeaf(FixtureImage& f, int8_t value, uint16_t key = kItem) {
    const uint32_t offset = f.Bytes({static_cast<uint8_t>(value)});
    return f.Add(Node(KIND_LEAF_INT8, offset, 1, key));
}

TEST(WalkNode, RunsTakeTheFirstAnsweringChild) {
    FixtureImage f;
    const uint32_t seq = f.Add(Node(KIND_SEQUENCE, 1, 2, 0));
    ValueLeaf(f, 1, 0x0999);  // another item's leaf: NO_VALUE, the run goes on
    ValueLeaf(f, 2);
    const uint32_t empty = f.Add(Node(KIND_SEQUENCE, 0, 0, 0));
    EXPECT_EQ(ValueOf(f, Walk(f, seq, nullptr)), 2);
    EXPECT_EQ(Walk(f, empty, nullptr).result, RESULT_NO_VALUE);
    // A LeafBytes with key 0 never answers: no item id is 0.
    const uint32_t keyless = f.Add(Node(KIND_LEAF_BYTES, 0, 1, 0));
    EXPECT_EQ(Walk(f, keyless, nullptr).result, RESULT_NO_VALUE);
}

TEST(WalkNode, SettingSwitchTakesTheFirstMatchOnly) {
    FixtureImage f;
    // 0: switch on s28 with cases 1..5
    f.Add(Node(KIND_SETTING_SWITCH, 1, 5, 28));
    f.Add(CaseNode(KIND_VALUE_CASE, 6, 7));           // 1: s28 = 7 -> subtree without our leaf
    f.Add(CaseNode(KIND_VALUE_CASE, 7, 0xD0026801));  // 2: high-bit value
    f.Add(CaseNode(KIND_VALUE_CASE, 8, 0x00010000));  // 3: 65536
    f.Add(CaseNode(KIND_VALUE_CASE, 9, 0xFFFFFFFF));  // 4: -1
    f.Add(CaseNode(KIND_DEFAULT_CASE, 10, 0));        // 5
    ValueLeaf(f, 70, 0x0999);                          // 6
    ValueLeaf(f, 2);                                   // 7
    ValueLeaf(f, 3);                                   // 8
    ValueLeaf(f, 4);                                   // 9
    ValueLeaf(f, 5);                                   // 10

    struct Case {
        int32_t setting;
        int32_t result;
        int32_t value;
    };
    const Case cases[] = {
        {7, RESULT_NO_VALUE, 0},  // matched case's subtree lacks the leaf; the default is not tried
        {-805148671, RESULT_OK, 2},
        {65536, RESULT_OK, 3},
        {0, RESULT_OK, 5},
        {1, RESULT_OK, 5},
        {-1, RESULT_OK, 4},
        {0x7FFFFFFF, RESULT_OK, 5},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> values(29, 0);
        values[28] = c.setting;
        const Request s = Request::Of(values);
        const Outcome out = Walk(f, 0, s.Record());
        EXPECT_EQ(out.result, c.result) << c.setting;
        if (c.result == RESULT_OK) {
            EXPECT_EQ(ValueOf(f, out), c.value) << c.setting;
        }
    }

    const Request tooFew = Request::Of(std::vector<int32_t>(28, 7));
    EXPECT_EQ(Walk(f, 0, tooFew.Record()).result, RESULT_BAD_SETTINGS);
    RequestRecord nullSettings{};
    nullSettings.settingCount = 100;
    EXPECT_EQ(Walk(f, 0, &nullSettings).result, RESULT_BAD_SETTINGS);
    EXPECT_EQ(Walk(f, 0, nullptr).result, RESULT_ERROR);

    // The setting is read before the scan: a switch without cases still needs it.
    const uint32_t caseless = f.Add(Node(KIND_SETTING_SWITCH, 0, 0, 40));
    EXPECT_EQ(Walk(f, caseless, tooFew.Record()).result, RESULT_BAD_SETTINGS);
}

TEST(WalkNode, GuardedSequenceWalksMatchingGuardsInOrder) {
    FixtureImage f;
    f.Add(Node(KIND_GUARDED_SEQUENCE, 1, 5, 28));  // 0
    f.Add(Node(KIND_GUARD, 6, 0, 11));              // 1: matching but empty
    f.Add(Node(KIND_GUARD, 6, 1, 11));              // 2: s28 = 11 -> leaf 9
    f.Add(Node(KIND_GUARD, 7, 1, 12));              // 3: s28 = 12 -> another item's leaf
    f.Add(Node(KIND_GUARD, 8, 1, 12));              // 4: s28 = 12, same value again -> 8
    f.Add(Node(KIND_SEQUENCE, 9, 0, 0));            // 5: plain child, walked untested
    ValueLeaf(f, 9);                                 // 6
    ValueLeaf(f, 1, 0x0999);                         // 7
    ValueLeaf(f, 8);                                 // 8

    for (const auto& [setting, expected] : std::vector<std::pair<int32_t, int32_t>>{{11, 9}, {12, 8}}) {
        std::vector<int32_t> values(29, 0);
        values[28] = setting;
        const Request s = Request::Of(values);
        EXPECT_EQ(ValueOf(f, Walk(f, 0, s.Record())), expected);
    }
    for (const int32_t setting : {-1, 13, 65536 + 11}) {
        std::vector<int32_t> values(29, 0);
        values[28] = setting;
        const Request s = Request::Of(values);
        EXPECT_EQ(Walk(f, 0, s.Record()).result, RESULT_NO_VALUE) << setting;
    }
    const Request tooFew = Request::Of(std::vector<int32_t>(28, 11));
    EXPECT_EQ(Walk(f, 0, tooFew.Record()).result, RESULT_BAD_SETTINGS);
    EXPECT_EQ(Walk(f, 0, nullptr).result, RESULT_BAD_SETTINGS);

    // A Guard reached directly is a plain run, tested against nothing.
    EXPECT_EQ(ValueOf(f, Walk(f, 2, nullptr)), 9);
}

TEST(WalkNode, MaskedSettingSwitchMasksTheSetting) {
    FixtureImage f;
    f.Add(Node(KIND_MASKED_SETTING_SWITCH, 1, 2, 2));  // 0
    f.Add(CaseNode(KIND_MASK_SPEC, 2, 0xFF));           // 1
    f.Add(CaseNode(KIND_VALUE_CASE, 4, 17));            // 2
    f.Add(CaseNode(KIND_DEFAULT_CASE, 5, 0));           // 3
    ValueLeaf(f, 1);                                     // 4
    ValueLeaf(f, 0);                                     // 5
    for (const auto& [setting, expected] :
         std::vector<std::pair<int32_t, int32_t>>{{0x1211, 1}, {0x1210, 0}, {0x0311, 1}, {0xD0FF, 0}}) {
        const Request s = Request::Of({0, 0, setting});
        EXPECT_EQ(ValueOf(f, Walk(f, 0, s.Record())), expected) << setting;
    }
    const Request tooFew = Request::Of({0, 0});
    EXPECT_EQ(Walk(f, 0, tooFew.Record()).result, RESULT_BAD_SETTINGS);
    EXPECT_EQ(Walk(f, 0, nullptr).result, RESULT_ERROR);

    // Its operand must be a MaskSpec.
    const uint32_t broken = f.Add(Node(KIND_MASKED_SETTING_SWITCH, 2, 2, 2));
    const Request s = Request::Of({0, 0, 17});
    EXPECT_EQ(Walk(f, broken, s.Record()).result, RESULT_ERROR);
}

TEST(WalkNode, RangeCaseIncludesBothBounds) {
    FixtureImage f;
    f.int32Pool = {100, -5, 5};
    f.Add(Node(KIND_SETTING_SWITCH, 1, 1, 0));  // 0
    f.Add(CaseNode(KIND_RANGE_CASE, 3, 1));      // 1: covers pool[1]..pool[2]
    f.Add(CaseNode(KIND_RANGE_CASE, 3, 2));      // 2: j is the pool's last index
    ValueLeaf(f, 1);                              // 3
    for (const int32_t v : {-5, 0, 5}) {
        const Request s = Request::Of({v});
        EXPECT_EQ(Walk(f, 0, s.Record()).result, RESULT_OK) << v;
    }
    for (const int32_t v : {-6, 6}) {
        const Request s = Request::Of({v});
        EXPECT_EQ(Walk(f, 0, s.Record()).result, RESULT_NO_VALUE) << v;
    }
    const uint32_t lastIndex = f.Add(Node(KIND_SETTING_SWITCH, 2, 1, 0));
    const Request s = Request::Of({0});
    EXPECT_EQ(Walk(f, lastIndex, s.Record()).result, RESULT_ERROR);
}

struct StringImage {
    FixtureImage f;
    uint32_t exact = 0;          // StringSwitch on str1: "SSR" -> 1, "" -> 2
    uint32_t defaultFirst = 0;   // StringSwitch on str3 whose first case is a DefaultCase
    StringImage() {
        f.String("SSR");
        exact = f.Add(Node(KIND_STRING_SWITCH, 1, 2, 1));  // 0
        f.Add(CaseNode(KIND_STRING_CASE, 5, 3));            // 1: "SSR"
        f.Add(CaseNode(KIND_STRING_CASE, 6, 4));            // 2: ""
        f.Add(Node(KIND_LEAF_BYTES, 0, 3, 0));              // 3
        f.Add(Node(KIND_LEAF_BYTES, 0, 0, 0));              // 4
        ValueLeaf(f, 1);                                     // 5
        ValueLeaf(f, 2);                                     // 6
        defaultFirst = f.Add(Node(KIND_STRING_SWITCH, 8, 2, 3));  // 7
        f.Add(CaseNode(KIND_DEFAULT_CASE, 6, 0));                 // 8
        f.Add(CaseNode(KIND_STRING_CASE, 5, 3));                  // 9
    }
};

TEST(WalkNode, StringSwitchComparesExactBytes) {
    StringImage image;
    struct Case {
        const char* argument;
        int32_t result;
        int32_t value;
    };
    const Case cases[] = {
        {"SSR", RESULT_OK, 1},   {"SSRX", RESULT_NO_VALUE, 0}, {"ssr", RESULT_NO_VALUE, 0},
        {"SS", RESULT_NO_VALUE, 0}, {"", RESULT_OK, 2},        {nullptr, RESULT_OK, 2},
    };
    for (const Case& c : cases) {
        const Request request = Request(0).Strings({"unused", c.argument});
        const Outcome out = Walk(image.f, image.exact, request.Record());
        EXPECT_EQ(out.result, c.result) << (c.argument ? c.argument : "(null)");
        if (c.result == RESULT_OK) {
            EXPECT_EQ(ValueOf(image.f, out), c.value);
        }
    }
    const Request request = Request(0).Strings({"SSR"});  // string index 1 equals the count
    EXPECT_EQ(Walk(image.f, image.exact, request.Record()).result, RESULT_NO_STRING);
    EXPECT_EQ(Walk(image.f, image.exact, nullptr).result, RESULT_NO_STRING);
    // A DefaultCase placed first answers without the argument.
    EXPECT_EQ(ValueOf(image.f, Walk(image.f, image.defaultFirst, nullptr)), 2);
}

TEST(WalkNode, StringSwitchRejectsBrokenStringNodes) {
    StringImage image;
    const Request request = Request(0).Strings({"x", "SSR"});

    FixtureImage notBytes = image.f;
    notBytes.nodes[3] = Node(KIND_LEAF_TEXT, 0, 3, 0);
    EXPECT_EQ(Walk(notBytes, image.exact, request.Record()).result, RESULT_ERROR);

    FixtureImage pastPool = image.f;
    pastPool.nodes[3] = Node(KIND_LEAF_BYTES, 1, 3, 0);
    EXPECT_EQ(Walk(pastPool, image.exact, request.Record()).result, RESULT_ERROR);

    FixtureImage noPool = image.f;
    noPool.stringPool.clear();
    EXPECT_EQ(Walk(noPool, image.exact, request.Record()).result, RESULT_ERROR);

    FixtureImage valueCase = image.f;
    valueCase.nodes[1] = CaseNode(KIND_VALUE_CASE, 5, 0);
    EXPECT_EQ(Walk(valueCase, image.exact, request.Record()).result, RESULT_ERROR);
}

// A StringCase asks for the argument before it looks for its text: a request
// without the argument is answered RESULT_NO_STRING however broken the text.
TEST(WalkNode, StringSwitchAsksForTheArgumentBeforeTheCaseText) {
    StringImage image;
    image.f.nodes[3] = Node(KIND_LEAF_BYTES, 1, 3, 0);  // "SSR" reaches past the string pool
    const Request without = Request(0).Strings({"x"});
    EXPECT_EQ(Walk(image.f, image.exact, without.Record()).result, RESULT_NO_STRING);
    EXPECT_EQ(Walk(image.f, image.exact, nullptr).result, RESULT_NO_STRING);
    const Request with = Request(0).Strings({"x", "SSR"});
    EXPECT_EQ(Walk(image.f, image.exact, with.Record()).result, RESULT_ERROR);
}

TEST(WalkNode, CountrySwitchReadsTheLocaleCountryCode) {
    FixtureImage f;
    f.Add(Node(KIND_COUNTRY_SWITCH, 2, 2, kCountrySourceKey));  // 0
    f.Add(Node(KIND_COUNTRY_SWITCH, 2, 2, 0x500E));             // 1: wrong source key
    f.Add(CaseNode(KIND_VALUE_CASE, 4, 81));                     // 2
    f.Add(CaseNode(KIND_DEFAULT_CASE, 5, 0));                    // 3
    ValueLeaf(f, 81);                                             // 4
    ValueLeaf(f, 1);                                              // 5

    fake::SetCountryCode("81");
    EXPECT_EQ(ValueOf(f, Walk(f, 0, nullptr)), 81);
    fake::SetCountryCode("49");
    EXPECT_EQ(ValueOf(f, Walk(f, 0, nullptr)), 1);
    EXPECT_EQ(Walk(f, 1, nullptr).result, RESULT_ERROR);
    fake::SetCountryCode(nullptr);
    EXPECT_EQ(Walk(f, 0, nullptr).result, RESULT_ERROR);
    fake::SetCountryCode("81");
    fake::FailAllocationNumber(1);
    EXPECT_EQ(Walk(f, 0, nullptr).result, RESULT_ERROR);
    EXPECT_EQ(fake::BlocksHeld(), 0u);
}

// Item 0x0008 names value "Mode" for key 7; a PrinterDataSwitch keyed 7
// answers 1 for value 3, and its optional final DefaultCase answers 0.
struct PrinterDataImage {
    FixtureImage f;
    uint32_t withDefault = 0;
    uint32_t withoutDefault = 0;
    uint32_t unnamedKey = 0;
    PrinterDataImage() {
        const uint32_t name = f.Text("Mode");
        f.Add(Node(KIND_SETTING_SWITCH, 1, 1, 0));             // 0: item 0x0008 on s0
        f.Add(CaseNode(KIND_VALUE_CASE, 2, 7));                 // 1
        f.Add(Node(KIND_LEAF_TEXT, name, 5, kValueNameItem));   // 2
        withDefault = f.Add(Node(KIND_PRINTER_DATA_SWITCH, 4, 2, 7));  // 3
        f.Add(CaseNode(KIND_VALUE_CASE, 7, 3));                 // 4
        f.Add(CaseNode(KIND_DEFAULT_CASE, 8, 0));               // 5
        withoutDefault = f.Add(Node(KIND_PRINTER_DATA_SWITCH, 4, 1, 7));  // 6
        ValueLeaf(f, 1);                                         // 7
        ValueLeaf(f, 0);                                         // 8
        unnamedKey = f.Add(Node(KIND_PRINTER_DATA_SWITCH, 4, 2, 8));  // 9
        f.Index(kValueNameItem, 0);
    }
};

TEST(WalkNode, PrinterDataSwitchReadsTheNamedValue) {
    PrinterDataImage image;
    const fake::WideString printer = HVL_WIDE("Office");
    Request request = Request(0).Printer(fake::CallerHandle(printer));

    constexpr int32_t kNone = -100;  // the walk answers RESULT_NO_VALUE
    struct Case {
        const char* name;
        std::vector<uint8_t> stored;  // empty: value missing
        int32_t withDefault;
        int32_t withoutDefault;
    };
    const Case cases[] = {
        {"dword 3 matches", {3, 0, 0, 0}, 1, 1},
        {"dword 4 matches no case", {4, 0, 0, 0}, 0, kNone},
        {"2-byte value, rest cleared", {3, 0}, 1, 1},
        {"8-byte value cannot be read", {3, 0, 0, 0, 0, 0, 0, 0}, 0, kNone},
        {"missing value", {}, 0, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::ResetFakePlatform();
        request.Printer(fake::CallerHandle(printer));
        if (!c.stored.empty()) fake::SetPrinterValue(printer, HVL_WIDE("Mode"), platform::kTypeBinary, c.stored);
        const Outcome with = Walk(image.f, image.withDefault, request.Record());
        EXPECT_EQ(ValueOf(image.f, with), c.withDefault);
        const Outcome without = Walk(image.f, image.withoutDefault, request.Record());
        if (c.withoutDefault == kNone) {
            EXPECT_EQ(without.result, RESULT_NO_VALUE);
        } else {
            EXPECT_EQ(ValueOf(image.f, without), c.withoutDefault);
        }
    }
}

TEST(WalkNode, PrinterDataSwitchFailures) {
    PrinterDataImage image;
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    const Request request = Request(0).Printer(fake::CallerHandle(HVL_WIDE("Office")));

    // No handle: NO_TARGET even though a final DefaultCase exists.
    const Request noHandle(0);
    EXPECT_EQ(Walk(image.f, image.withDefault, noHandle.Record()).result, RESULT_NO_TARGET);
    EXPECT_EQ(Walk(image.f, image.withDefault, nullptr).result, RESULT_NO_TARGET);
    // Item 0x0008 gives no name for this key.
    EXPECT_EQ(Walk(image.f, image.unnamedKey, request.Record()).result, RESULT_ERROR);

    FixtureImage noNameItem = image.f;
    noNameItem.itemIds[0] = 0x0009;
    EXPECT_EQ(Walk(noNameItem, image.withDefault, request.Record()).result, RESULT_NO_ITEM);

    FixtureImage noIndex = image.f;
    noIndex.itemIds.clear();
    noIndex.itemRoots.clear();
    EXPECT_EQ(Walk(noIndex, image.withDefault, request.Record()).result, RESULT_ERROR);

    FixtureImage rootOutside = image.f;
    rootOutside.itemRoots[0] = static_cast<uint32_t>(rootOutside.nodes.size());
    EXPECT_EQ(Walk(rootOutside, image.withDefault, request.Record()).result, RESULT_ERROR);

    FixtureImage nameNotText = image.f;
    nameNotText.nodes[2] = Node(KIND_LEAF_BYTES, 0, 5, kValueNameItem);
    EXPECT_EQ(Walk(nameNotText, image.withDefault, request.Record()).result, RESULT_ERROR);

    // The value cannot be read: only a final DefaultCase may answer, and its
    // node and target must lie inside the table.
    const Request unreadable = Request(0).Printer(fake::CallerHandle(HVL_WIDE("Empty")));
    FixtureImage noCases = image.f;
    noCases.nodes[image.withDefault] = Node(KIND_PRINTER_DATA_SWITCH, 4, 0, 7);
    EXPECT_EQ(Walk(noCases, image.withDefault, unreadable.Record()).result, RESULT_NO_VALUE);
    FixtureImage lastPastTable = image.f;
    lastPastTable.nodes[image.withDefault] =
        Node(KIND_PRINTER_DATA_SWITCH, static_cast<uint32_t>(image.f.nodes.size()), 1, 7);
    EXPECT_EQ(Walk(lastPastTable, image.withDefault, unreadable.Record()).result, RESULT_ERROR);
    FixtureImage targetPastTable = image.f;
    targetPastTable.nodes[5] = CaseNode(KIND_DEFAULT_CASE, 999, 0);
    EXPECT_EQ(Walk(targetPastTable, image.withDefault, unreadable.Record()).result, RESULT_ERROR);

    FixtureImage namePastPool = image.f;
    namePastPool.nodes[2] = Node(KIND_LEAF_TEXT, 1, 50, kValueNameItem);
    EXPECT_EQ(Walk(namePastPool, image.withDefault, request.Record()).result, RESULT_ERROR);
}

TEST(WalkNode, PrinterDataSwitchMatchesRangesAndRefusesBrokenCases) {
    // The value read is 3; int32Pool holds the ranges 5..9 (at 0) and 0..4
    // (at 2). Nodes 7 and 8 are leaves answering 1 and 0.
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    const Request request = Request(0).Printer(fake::CallerHandle(HVL_WIDE("Office")));
    constexpr int32_t kNone = -100;  // the walk answers RESULT_NO_VALUE
    struct Case {
        const char* what;
        std::vector<NodeEntry> cases;
        int32_t result;
        int32_t value;
    };
    const Case cases[] = {
        {"the range holding it, after one that does not",
         {CaseNode(KIND_RANGE_CASE, 7, 0), CaseNode(KIND_RANGE_CASE, 8, 2)}, RESULT_OK, 0},
        {"no range holds it", {CaseNode(KIND_RANGE_CASE, 7, 0)}, RESULT_NO_VALUE, kNone},
        {"a range past int32Pool", {CaseNode(KIND_RANGE_CASE, 7, 3), CaseNode(KIND_DEFAULT_CASE, 8, 0)},
         RESULT_ERROR, kNone},
        {"a leaf where a case belongs", {Node(KIND_LEAF_INT8, 0, 1, kItem), CaseNode(KIND_DEFAULT_CASE, 8, 0)},
         RESULT_ERROR, kNone},
    };
    for (const Case& c : cases) {
        PrinterDataImage image;
        image.f.int32Pool = {5, 9, 0, 4};
        const auto first = static_cast<uint32_t>(image.f.nodes.size());
        for (const NodeEntry& node : c.cases) image.f.Add(node);
        const uint32_t selector =
            image.f.Add(Node(KIND_PRINTER_DATA_SWITCH, first, static_cast<uint16_t>(c.cases.size()), 7));
        const Outcome out = Walk(image.f, selector, request.Record());
        EXPECT_EQ(out.result, c.result) << c.what;
        if (c.result == RESULT_OK) {
            EXPECT_EQ(ValueOf(image.f, out), c.value) << c.what;
        } else {
            EXPECT_EQ(out.leaf.head, 0xEEEEEEEEu) << c.what;  // untouched
        }
    }
}

// A case the selector takes whose target lies past the node table fails the
// walk with RESULT_ERROR, whichever selector took it and whichever rule
// (a ValueCase's value, a RangeCase's bounds, a DefaultCase) chose it.
TEST(WalkNode, AChosenCaseWhoseTargetLiesPastTheTableFails) {
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    // Setting 0 and printer value "Mode" both hold 3; int32Pool holds the
    // range 0..4.
    const Request request = Request(1).Set(0, 3).Printer(fake::CallerHandle(HVL_WIDE("Office")));
    constexpr uint32_t kPast = 999;
    const struct {
        const char* what;
        std::vector<NodeEntry> cases;
    } cases[] = {
        {"a ValueCase", {CaseNode(KIND_VALUE_CASE, kPast, 3)}},
        {"a RangeCase", {CaseNode(KIND_RANGE_CASE, kPast, 0)}},
        {"a DefaultCase after a case of another value",
         {CaseNode(KIND_VALUE_CASE, 7, 4), CaseNode(KIND_DEFAULT_CASE, kPast, 0)}},
    };
    for (const auto& [kind, key] : {std::pair<uint8_t, uint16_t>{KIND_SETTING_SWITCH, 0},
                                    std::pair<uint8_t, uint16_t>{KIND_PRINTER_DATA_SWITCH, 7}}) {
        for (const auto& c : cases) {
            PrinterDataImage image;
            image.f.int32Pool = {0, 4};
            const auto first = static_cast<uint32_t>(image.f.nodes.size());
            for (const NodeEntry& node : c.cases) image.f.Add(node);
            const uint32_t selector = image.f.Add(Node(kind, first, static_cast<uint16_t>(c.cases.size()), key));
            const Outcome out = Walk(image.f, selector, request.Record());
            EXPECT_EQ(out.result, RESULT_ERROR) << c.what << " of kind " << int(kind);
            EXPECT_EQ(out.leaf.head, 0xEEEEEEEEu) << c.what << " of kind " << int(kind);  // untouched
        }
    }
}

// A PrinterDataSwitch whose cases are the last nodes of the table, or run
// past it. With the value read, the scan fails only if it gets to the
// missing node; with the value unreadable, the last case answers only when
// the whole run lies inside the table.
TEST(WalkNode, PrinterDataCasesAtTheEndOfTheTable) {
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    constexpr int32_t kFails = -100;  // the walk answers RESULT_ERROR
    // Nodes 7 and 8 of the image are leaves answering 1 and 0.
    struct Case {
        const char* what;
        const HVL_WCHAR* printer;      // Office holds "Mode" = 3, Empty holds nothing
        uint16_t count;                // cases the switch names, from the node after it
        std::vector<NodeEntry> cases;  // the nodes after the switch, the last of the table
        int32_t value;                 // the leaf value answered, or kFails
    };
    const Case cases[] = {
        {"value read, cases start past the table", HVL_WIDE("Office"), 1, {}, kFails},
        {"value read, the matching case is the last node", HVL_WIDE("Office"), 1,
         {CaseNode(KIND_VALUE_CASE, 7, 3)}, 1},
        {"value read, a matching case before the missing one", HVL_WIDE("Office"), 2,
         {CaseNode(KIND_VALUE_CASE, 7, 3)}, 1},
        {"value read, no case before the missing one matches", HVL_WIDE("Office"), 2,
         {CaseNode(KIND_VALUE_CASE, 7, 4)}, kFails},
        {"value unreadable, the DefaultCase is the last node", HVL_WIDE("Empty"), 2,
         {CaseNode(KIND_VALUE_CASE, 7, 3), CaseNode(KIND_DEFAULT_CASE, 8, 0)}, 0},
        {"value unreadable, the cases run past the table", HVL_WIDE("Empty"), 2,
         {CaseNode(KIND_DEFAULT_CASE, 8, 0)}, kFails},
    };
    for (const Case& c : cases) {
        PrinterDataImage image;
        const auto first = static_cast<uint32_t>(image.f.nodes.size()) + 1;
        const uint32_t selector = image.f.Add(Node(KIND_PRINTER_DATA_SWITCH, first, c.count, 7));
        for (const NodeEntry& node : c.cases) image.f.Add(node);
        const Request request = Request(0).Printer(fake::CallerHandle(c.printer));
        const Outcome out = Walk(image.f, selector, request.Record());
        if (c.value == kFails) {
            EXPECT_EQ(out.result, RESULT_ERROR) << c.what;
            EXPECT_EQ(out.leaf.head, 0xEEEEEEEEu) << c.what;  // untouched
        } else {
            EXPECT_EQ(ValueOf(image.f, out), c.value) << c.what;
        }
    }
}

TEST(WalkNode, PrinterDataSwitchFailsCleanlyAtEveryAllocation) {
    PrinterDataImage image;
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 3);
    const Request request = Request(0).Printer(fake::CallerHandle(HVL_WIDE("Office")));
    for (uint64_t n = 1;; ++n) {
        fake::FailAllocationNumber(n);
        const uint64_t before = fake::AllocationCount();
        const Outcome out = Walk(image.f, image.withDefault, request.Record());
        const uint64_t made = fake::AllocationCount() - before;
        EXPECT_EQ(fake::BlocksHeld(), 0u);
        if (made < n) {  // the call needed fewer than n blocks: it succeeded
            EXPECT_EQ(ValueOf(image.f, out), 1);
            EXPECT_EQ(n, 3u);  // scratch record and value name
            break;
        }
        EXPECT_EQ(out.result, RESULT_ERROR) << n;
    }
}

TEST(WalkNode, CorruptImagesFailWithError) {
    struct Case {
        const char* name;
        std::vector<NodeEntry> nodes;
    };
    const std::vector<Case> cases = {
        {"child past the table", {Node(KIND_SEQUENCE, 1, 1, 0)}},
        {"case past the table", {Node(KIND_SETTING_SWITCH, 5, 1, 0)}},
        {"target past the table", {Node(KIND_SETTING_SWITCH, 1, 1, 0), CaseNode(KIND_DEFAULT_CASE, 2, 0)}},
        {"MaskSpec past the table", {Node(KIND_MASKED_SETTING_SWITCH, 9, 1, 0)}},
        {"string node past the table", {Node(KIND_STRING_SWITCH, 1, 1, 0), CaseNode(KIND_STRING_CASE, 0, 7)}},
        {"leaf as a case", {Node(KIND_SETTING_SWITCH, 1, 1, 0), Node(KIND_LEAF_INT8, 0, 1, kItem)}},
        {"StringCase under a value selector", {Node(KIND_SETTING_SWITCH, 1, 1, 0), CaseNode(KIND_STRING_CASE, 0, 0)}},
        {"kind 0", {Node(0, 0, 0, 0)}},
        {"StringCase walked", {CaseNode(KIND_STRING_CASE, 0, 0)}},
        {"MaskSpec walked", {CaseNode(KIND_MASK_SPEC, 0, 0)}},
        {"RangeCase walked", {CaseNode(KIND_RANGE_CASE, 0, 0)}},
        {"kind 22", {Node(22, 0, 0, 0)}},
        {"kind 255", {Node(255, 0, 0, 0)}},
        {"cycle", {Node(KIND_SEQUENCE, 0, 1, 0)}},
        {"operand at 24-bit maximum", {Node(KIND_SEQUENCE, 0xFFFFFF, 0xFFFF, 0)}},
    };
    for (const Case& c : cases) {
        FixtureImage f;
        f.nodes = c.nodes;
        // The string argument is there, so a broken StringCase is reached.
        const Request s = Request::Of({0}).Strings({"x"});
        const Outcome out = Walk(f, 0, s.Record());
        EXPECT_EQ(out.result, RESULT_ERROR) << c.name;
        EXPECT_EQ(out.leaf.head, 0xEEEEEEEEu) << c.name;  // untouched
    }

    // Without a node table nothing structural can be walked, but a leaf still answers.
    // The same within a call that names a printer.
    FixtureImage none;
    const NodeEntry seq = Node(KIND_SEQUENCE, 0, 0, 0);
    const NodeEntry own = Node(KIND_LEAF_INT8, 0, 1, kItem);
    RequestRecord named{};
    static const HVL_WCHAR kName[] = {'P', 0};  // the same spelling compiles on Windows
    named.printerName = kName;
    CallContext call = NamedPrinterCall(named);
    for (CallContext* context : {static_cast<CallContext*>(nullptr), &call}) {
        const auto walk = [&](NodeEntry node, LeafRef* leaf) {
            return context == nullptr ? WalkNode(none.View(), kItem, nullptr, node.head, node.tail, leaf)
                                      : WalkNode(none.View(), kItem, &call.request, node.head, node.tail, leaf, context);
        };
        LeafRef leaf{};
        EXPECT_EQ(walk(seq, &leaf), RESULT_ERROR);
        EXPECT_EQ(walk(own, &leaf), RESULT_OK);
        EXPECT_EQ(walk(own, nullptr), RESULT_ERROR);
    }
}

TEST(WalkNode, RunPastTheTableFailsOnlyWhenItGetsThere) {
    FixtureImage f;
    f.Add(Node(KIND_SEQUENCE, 1, 3, 0));  // children 1, 2, 3; node 3 does not exist
    ValueLeaf(f, 1, 0x0999);
    ValueLeaf(f, 2);
    EXPECT_EQ(ValueOf(f, Walk(f, 0, nullptr)), 2);
    f.nodes[2] = Node(KIND_LEAF_INT8, 0, 1, 0x0998);
    EXPECT_EQ(Walk(f, 0, nullptr).result, RESULT_ERROR);
}

// Every scan of a run or case list that reaches past the node table: the
// nodes before the missing one are evaluated first, and only a scan that
// gets to the missing index fails.
TEST(WalkNode, ScansPastTheTableFailOnlyWhenTheyGetThere) {
    struct Case {
        const char* name;
        NodeEntry head;       // node 2: scans nodes 3 and 4; node 4 does not exist
        NodeEntry first;      // node 3
        int32_t result;
    };
    // Node 0 is the item's leaf, node 1 the text "Q" of a StringCase.
    const uint32_t kLeaf = 0;
    const uint32_t kText = 1;
    const Case cases[] = {
        {"sequence, answering child", Node(KIND_SEQUENCE, 3, 2, 0), Node(KIND_SEQUENCE, kLeaf, 1, 0), RESULT_OK},
        {"sequence, silent child", Node(KIND_SEQUENCE, 3, 2, 0), Node(KIND_SEQUENCE, kLeaf, 0, 0), RESULT_ERROR},
        {"guarded run, answering guard", Node(KIND_GUARDED_SEQUENCE, 3, 2, 1), Node(KIND_GUARD, kLeaf, 1, 5),
         RESULT_OK},
        {"guarded run, other guard", Node(KIND_GUARDED_SEQUENCE, 3, 2, 1), Node(KIND_GUARD, kLeaf, 1, 6),
         RESULT_ERROR},
        {"value cases, matching case", Node(KIND_SETTING_SWITCH, 3, 2, 1), CaseNode(KIND_VALUE_CASE, kLeaf, 5),
         RESULT_OK},
        {"value cases, other case", Node(KIND_SETTING_SWITCH, 3, 2, 1), CaseNode(KIND_VALUE_CASE, kLeaf, 6),
         RESULT_ERROR},
        {"string cases, matching case", Node(KIND_STRING_SWITCH, 3, 2, 0), CaseNode(KIND_STRING_CASE, kLeaf, kText),
         RESULT_OK},
        {"string cases, default case", Node(KIND_STRING_SWITCH, 3, 2, 0), CaseNode(KIND_DEFAULT_CASE, kLeaf, 0),
         RESULT_OK},
    };
    const char* strings[] = {"Q"};
    for (const Case& c : cases) {
        FixtureImage f;
        ValueLeaf(f, 7);
        f.Add(Node(KIND_LEAF_BYTES, f.String("Q"), 1, 0));
        f.Add(c.head);
        f.Add(c.first);
        const Request s = Request::Of({0, 5}).Strings({strings[0]});
        const Outcome out = Walk(f, 2, s.Record());
        EXPECT_EQ(out.result, c.result) << c.name;
        if (c.result == RESULT_OK) {
            EXPECT_EQ(ValueOf(f, out), 7) << c.name;
        }
    }

    // The string scan with a case that does not match gets to the missing node.
    FixtureImage f;
    ValueLeaf(f, 7);
    f.Add(Node(KIND_LEAF_BYTES, f.String("Q"), 1, 0));
    f.Add(Node(KIND_STRING_SWITCH, 3, 2, 0));
    f.Add(CaseNode(KIND_STRING_CASE, kLeaf, kText));
    const Request request = Request(0).Strings({"R"});
    EXPECT_EQ(Walk(f, 2, request.Record()).result, RESULT_ERROR);
}

TEST(WalkNode, DepthIsBounded) {
    // A chain of nested sequences: within the bound it answers, beyond it fails.
    auto chain = [](uint32_t sequences) {
        FixtureImage f;
        for (uint32_t i = 0; i < sequences; ++i) f.Add(Node(KIND_SEQUENCE, i + 1, 1, 0));
        ValueLeaf(f, 5);
        return f;
    };
    EXPECT_EQ(Walk(chain(kMaxWalkDepth), 0, nullptr).result, RESULT_OK);
    EXPECT_EQ(Walk(chain(kMaxWalkDepth + 1), 0, nullptr).result, RESULT_ERROR);
}

TEST(LookupItem, FindsTheItemByIndex) {
    FixtureImage f;
    ValueLeaf(f, 1);
    ValueLeaf(f, 2);
    f.Index(0x0200, 0);  // a root without kItem's leaf
    f.Index(kItem, 0);   // first entry of kItem wins
    f.Index(kItem, 1);
    f.Index(0x0300, 7);  // root outside the node table
    LeafRef leaf{};
    EXPECT_EQ(LookupItem(f.View(), kItem, nullptr, &leaf), RESULT_OK);
    EXPECT_EQ(OperandOf(leaf.head), 0u);
    EXPECT_EQ(LookupItem(f.View(), 0xABCD0000u | kItem, nullptr, &leaf), RESULT_OK);  // high bits ignored
    EXPECT_EQ(LookupItem(f.View(), 0x0200, nullptr, &leaf), RESULT_NO_VALUE);
    EXPECT_EQ(LookupItem(f.View(), 0x0201, nullptr, &leaf), RESULT_NO_ITEM);
    EXPECT_EQ(LookupItem(f.View(), 0x0300, nullptr, &leaf), RESULT_ERROR);

    FixtureImage noNodes = f;
    noNodes.nodes.clear();
    EXPECT_EQ(LookupItem(noNodes.View(), kItem, nullptr, &leaf), RESULT_ERROR);
    FixtureImage empty;
    EXPECT_EQ(LookupItem(empty.View(), kItem, nullptr, &leaf), RESULT_ERROR);
}

TEST(LookupItem, LongIndexAnswersWithTheFirstEqualEntryAtEveryPosition) {
    // Long enough for every way the index is scanned: whole steps of sixteen
    // ids, a step of eight and a tail of three.
    constexpr uint32_t kEntries = 43;
    FixtureImage f;
    for (uint32_t p = 0; p < kEntries; ++p) {
        f.Add(Node(KIND_LEAF_INT8, p, 1, 0));
        f.Index(static_cast<uint16_t>(0x2000 + p), p);
    }
    NodeEntry root{};
    for (uint32_t p = 0; p < kEntries; ++p) {
        ASSERT_EQ(FindItemRoot(f.View(), static_cast<uint16_t>(0x2000 + p), &root), RESULT_OK) << p;
        EXPECT_EQ(OperandOf(root.head), p);
    }
    EXPECT_EQ(FindItemRoot(f.View(), 0x1FFF, &root), RESULT_NO_ITEM);
    EXPECT_EQ(FindItemRoot(f.View(), static_cast<uint16_t>(0x2000 + kEntries), &root), RESULT_NO_ITEM);

    // The same id twice: the earlier entry wins, whether both lie in one
    // group of four, in the two halves of a step, in different steps or in
    // the tail.
    const std::pair<uint32_t, uint32_t> twice[] = {{0, 1}, {2, 3}, {3, 4}, {5, 12}, {7, 8},
                                                   {15, 16}, {9, 33}, {31, 32}, {40, 42}, {33, 41}};
    for (const auto& [first, second] : twice) {
        FixtureImage g = f;
        g.itemIds[second] = g.itemIds[first];
        ASSERT_EQ(FindItemRoot(g.View(), g.itemIds[first], &root), RESULT_OK);
        EXPECT_EQ(OperandOf(root.head), first) << first << " and " << second;
    }
}

TEST(WalkNode, StringSwitchWithCasesOfDifferentLengths) {
    // Cases "AB", "ABCD", "ABC", "" in this order.
    FixtureImage f;
    const std::vector<std::string> texts = {"AB", "ABCD", "ABC", ""};
    f.Add(Node(KIND_STRING_SWITCH, 1, 4, 0));  // 0
    for (uint32_t i = 0; i < 4; ++i) f.Add(CaseNode(KIND_STRING_CASE, 9 + i, 5 + i));  // 1-4
    for (const std::string& text : texts) {
        f.Add(Node(KIND_LEAF_BYTES, f.String(text), static_cast<uint16_t>(text.size()), 0));  // 5-8
    }
    for (int8_t value = 1; value <= 4; ++value) ValueLeaf(f, value);  // 9-12
    struct Case {
        const char* argument;
        int32_t value;  // 0: no case matches
    };
    const Case cases[] = {{"AB", 1}, {"ABCD", 2}, {"ABC", 3}, {"", 4}, {"A", 0}, {"ABCDE", 0}, {"ABD", 0}};
    for (const Case& c : cases) {
        const Request request = Request(0).Strings({c.argument});
        const Outcome out = Walk(f, 0, request.Record());
        if (c.value == 0) {
            EXPECT_EQ(out.result, RESULT_NO_VALUE) << c.argument;
        } else {
            EXPECT_EQ(ValueOf(f, out), c.value) << c.argument;
        }
    }
}

}  // namespace
}  // namespace hvl

namespace hvl {
namespace {

TEST(ReadPrinterDataDword, RefusesWhatItCannotRead) {
    FixtureImage f;
    const uint32_t name = f.Text("Mode");
    const NodeEntry text = Node(KIND_LEAF_TEXT, name, 5, 0);
    const NodeEntry bytes = Node(KIND_LEAF_BYTES, name, 5, 0);
    fake::SetPrinterDword(HVL_WIDE("Office"), HVL_WIDE("Mode"), 0x01020304);
    void* handle = fake::CallerHandle(HVL_WIDE("Office"));
    int32_t value = 77;
    EXPECT_EQ(ReadPrinterDataDword(f.View(), nullptr, text.head, text.tail, &value), RESULT_NO_VALUE);
    EXPECT_EQ(ReadPrinterDataDword(f.View(), handle, text.head, text.tail, nullptr), RESULT_ERROR);
    EXPECT_EQ(ReadPrinterDataDword(f.View(), handle, bytes.head, bytes.tail, &value), RESULT_ERROR);
    EXPECT_EQ(ReadPrinterDataDword(f.View(), handle, text.head, text.tail, &value), RESULT_OK);
    EXPECT_EQ(value, 0x01020304);
}

TEST(GetUserCountryCode, OnlyTheLocaleSourceKey) {
    int32_t value = 0;
    fake::SetCountryCode("81");
    EXPECT_FALSE(GetUserCountryCode(kCountrySourceKey, nullptr));
    EXPECT_FALSE(GetUserCountryCode(0x500E, &value));
    EXPECT_TRUE(GetUserCountryCode(kCountrySourceKey, &value));
    EXPECT_EQ(value, 81);
    // A locale that answers its size and then nothing is no country code,
    // and the block taken for it is released.
    fake::FailCountryCodeFill();
    value = 7;
    EXPECT_FALSE(GetUserCountryCode(kCountrySourceKey, &value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(fake::BlocksHeld(), 0u);
}

}  // namespace
}  // namespace hvl
