// image_verifier_test.cpp - the verifier accepts the built-in image and a
// small valid image, and rejects each broken invariant with its own message.
#include <functional>

#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "fixture_image.h"
#include "verifier/image_verifier.h"

#include <gtest/gtest.h>

namespace hvl::test {
namespace {

// A small image that uses every structural kind the model uses.
FixtureImage ValidImage() {
    // Node 0 is a Sequence over nodes 1 to 5, and each of those is an item root; the trailing
    // comments give the item indexed at each. Case nodes 6 to 12 and leaves 13 to 18 follow, so
    // the table holds the 19 nodes that the corruption messages quote.
    FixtureImage f;
    f.layoutKeys = {{1, 0, 1, 1, 2, 0, 0, 0, 0, 0}};
    // One zeroed record in each layout record array, so layout key row 0 refers to records that
    // exist.
    f.layoutRecordsA.assign(kLayoutRecordASize, 0);
    f.layoutRecordsB.assign(kLayoutRecordBSize, 0);
    f.layoutRecordsC.assign(kLayoutRecordCSize, 0);
    f.layoutRecordsD.assign(kLayoutRecordDSize, 0);
    // Offset 0 holds the int8 value 1 used by nodes 1 and 18. Offset 1 holds "AB" with its NUL,
    // which text leaves 13 to 15 read with count 3.
    f.bytePool = {1, 'A', 'B', 0};
    f.int16Pool = {100, 200};
    // No node of the valid image reads int32Pool. Its two bounds give the RangeCase corruption
    // something to index.
    f.int32Pool = {-5, 5};
    // "SSR" at stringPool offset 0 is the case string that LeafBytes node 16 slices with count 3.
    f.String("SSR");
    f.Add(Node(KIND_SEQUENCE, 1, 5, 0));                     // 0
    f.Add(Node(KIND_LEAF_INT8, 0, 1, 0x0004));               // 1
    // The cases start at node 6: ValueCase 6 with value 1, then DefaultCase 7 last.
    f.Add(Node(KIND_SETTING_SWITCH, 6, 2, 0));               // 2: 0x0008
    f.Add(Node(KIND_STRING_SWITCH, 8, 1, 0));                // 3: 0x0012
    f.Add(Node(KIND_GUARDED_SEQUENCE, 9, 1, 28));            // 4: 0x1001
    // Operand 10 names the MaskSpec, whose operand 11 starts the two cases 11 and 12.
    f.Add(Node(KIND_MASKED_SETTING_SWITCH, 10, 2, 2));       // 5: 0x2012
    f.Add(CaseNode(KIND_VALUE_CASE, 13, 1));                 // 6
    f.Add(CaseNode(KIND_DEFAULT_CASE, 14, 0));               // 7
    // The tail 16 names the LeafBytes node that holds this case's string; the case leads to leaf
    // 15.
    f.Add(CaseNode(KIND_STRING_CASE, 15, 16));               // 8
    // The Guard leads to leaf 17, which is reached only through the GuardedSequence.
    f.Add(Node(KIND_GUARD, 17, 1, 11));                      // 9
    f.Add(CaseNode(KIND_MASK_SPEC, 11, 0xFF));               // 10
    f.Add(CaseNode(KIND_VALUE_CASE, 18, 17));                // 11
    f.Add(CaseNode(KIND_DEFAULT_CASE, 18, 0));               // 12
    f.Add(Node(KIND_LEAF_TEXT, 1, 3, 0x0008));               // 13
    f.Add(Node(KIND_LEAF_TEXT, 1, 3, 0x0008));               // 14
    f.Add(Node(KIND_LEAF_TEXT, 1, 3, 0x0012));               // 15
    // Key 0, because this node is a case string and not a leaf of an item.
    f.Add(Node(KIND_LEAF_BYTES, 0, 3, 0));                   // 16: "SSR"
    f.Add(Node(KIND_LEAF_INT16, 0, 2, 0x1001));              // 17
    f.Add(Node(KIND_LEAF_INT8, 0, 1, 0x2012));               // 18
    f.Index(0x0004, 1);
    f.Index(0x0008, 2);
    f.Index(0x0012, 3);
    f.Index(0x1001, 4);
    f.Index(0x2012, 5);
    // Indexing node 0 as item 0x5008 makes it reachable. Dropping this entry is the
    // unreachable-node corruption.
    f.Index(0x5008, 0);
    return f;
}

// True if any problem's message contains text, so an expected message may quote only part of it.
bool Mentions(const ImageVerification& v, const std::string& text) {
    for (const auto& problem : v.problems) {
        if (problem.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(ImageVerifier, AcceptsTheBuiltInImageAndMeasuresIt) {
    const DatabaseImage& image = BuiltinImage();
    // Every problem fails the test and is printed on its own.
    const ImageVerification v = VerifyImage(image);
    for (const auto& problem : v.problems) {
        ADD_FAILURE() << problem.message;
    }
    const ImageFigures& f = v.figures;
    EXPECT_EQ(f.nodeCount, image.nodeCount);
    // These counts pin the built-in image; a change to its model has to update them.
    EXPECT_EQ(f.itemCount, 143u);
    EXPECT_EQ(f.int32Count, 5u);
    uint32_t total = 0;
    for (const uint32_t n : f.nodesByKind) {
        total += n;
    }
    // Every node falls in exactly one kind bucket, and bucket 0 stays empty.
    EXPECT_EQ(total, f.nodeCount);
    EXPECT_EQ(f.nodesByKind[0], 0u);
    EXPECT_EQ(f.nodesByKind[KIND_LEAF_INT32], 1u);
    EXPECT_EQ(f.nodesByKind[KIND_MASKED_SETTING_SWITCH], 3u);
    EXPECT_EQ(f.nodesByKind[KIND_STRING_SWITCH], 5u);
    EXPECT_EQ(f.nodesByKind[KIND_STRING_CASE], 47u);
    EXPECT_GT(f.maxDepth, 1u);
    // The built-in image nests more than one level deep, yet stays within the depth the walk
    // follows.
    EXPECT_LE(f.maxDepth, kMaxWalkDepth + 1);
    EXPECT_EQ(f.choiceValueCount, 35u);
    EXPECT_EQ(f.bundleMemberCount, 10u);
    EXPECT_EQ(f.layoutKeyCount, 144u);
}

TEST(ImageVerifier, AcceptsASmallValidImage) {
    const FixtureImage f = ValidImage();
    const ImageVerification v = VerifyImage(f.View());
    for (const auto& problem : v.problems) {
        ADD_FAILURE() << problem.message;
    }
    // The deepest path runs through nodes 0, 4, 9 and 17.
    EXPECT_EQ(v.figures.maxDepth, 4u);  // node 0, GuardedSequence, Guard, leaf
    // Node 16 is the only string node.
    EXPECT_EQ(v.figures.stringNodes, 1u);
}

// One corruption: a name for the trace, a change made to a fresh ValidImage, and part of the
// message it must produce.
struct Corruption {
    const char* what;
    std::function<void(FixtureImage&)> corrupt;
    const char* message;  // a part of the message it must give
};

// Each entry breaks one invariant of ValidImage. For example, the first makes node 0 claim 40
// children starting at node 1, so its run ends at node 40 while the table holds only 19 nodes.
const Corruption kCorruptions[] = {
    {"run past the node table", [](FixtureImage& f) { f.nodes[0] = Node(KIND_SEQUENCE, 1, 40, 0); },
     "node 0 (Sequence): found children 1 to 40; expected a run below the node count 19"},
    {"leaf slice past its pool", [](FixtureImage& f) { f.nodes[17] = Node(KIND_LEAF_INT16, 1, 2, 0x1001); },
     "item 0x1001, node 17 (LeafInt16): found elements 1 + 2; expected a slice within the 2 elements of int16Pool"},
    {"leaf of a missing pool", [](FixtureImage& f) { f.int32Pool.clear(); f.nodes[1] = Node(KIND_LEAF_INT32, 0, 0, 0x0004); },
     "found no int32Pool"},
    {"masked switch without MaskSpec", [](FixtureImage& f) { f.nodes[5] = Node(KIND_MASKED_SETTING_SWITCH, 12, 2, 2); },
     "item 0x2012, node 5 (MaskedSettingSwitch): found operand 12 of kind DefaultCase; expected a MaskSpec node"},
    {"masked switch whose cases run past the node table", [](FixtureImage& f) { f.nodes[5] = Node(KIND_MASKED_SETTING_SWITCH, 10, 40, 2); },
     "item 0x2012, node 5 (MaskedSettingSwitch): found cases 11 to 50; expected a run below the node count 19"},
    {"MaskSpec that no switch names", [](FixtureImage& f) { f.nodes[5] = Node(KIND_SETTING_SWITCH, 11, 2, 2); },
     "node 10 (MaskSpec): found a MaskSpec that no MaskedSettingSwitch names"},
    {"string case without LeafBytes", [](FixtureImage& f) { f.nodes[8] = CaseNode(KIND_STRING_CASE, 15, 17); },
     "found string node 17 of kind LeafInt16; expected a LeafBytes node holding the case string"},
    {"string past stringPool", [](FixtureImage& f) { f.nodes[16] = Node(KIND_LEAF_BYTES, 1, 3, 0); },
     "expected a slice within the 3 bytes of stringPool"},
    {"value case under a string switch", [](FixtureImage& f) { f.nodes[8] = CaseNode(KIND_VALUE_CASE, 15, 1); },
     "found case 8 of kind ValueCase; expected StringCase or DefaultCase"},
    {"guard as a case", [](FixtureImage& f) { f.nodes[7] = Node(KIND_GUARD, 14, 1, 0); },
     "found case 7 of kind Guard; expected ValueCase, RangeCase or DefaultCase"},
    {"DefaultCase not last", [](FixtureImage& f) { std::swap(f.nodes[6], f.nodes[7]); },
     "expected a DefaultCase only as the last case"},
    {"guard outside a GuardedSequence", [](FixtureImage& f) { f.nodes[1] = Node(KIND_GUARD, 18, 1, 1); },
     "found child 1 of kind Guard; expected Guards only under a GuardedSequence"},
    {"case as a run child", [](FixtureImage& f) { f.nodes[9] = Node(KIND_GUARD, 12, 1, 11); },
     "found child 12 of kind DefaultCase; expected a leaf, run or selector as a child"},
    {"case target that is a case", [](FixtureImage& f) { f.nodes[6] = CaseNode(KIND_VALUE_CASE, 11, 1); },
     "found target 11 of kind ValueCase; expected a leaf, run or selector as a target"},
    {"target past the node table", [](FixtureImage& f) { f.nodes[7] = CaseNode(KIND_DEFAULT_CASE, 19, 0); },
     "found target 19; expected a node below the node count 19"},
    {"cycle", [](FixtureImage& f) { f.nodes[13] = Node(KIND_SEQUENCE, 2, 1, 0); },
     "expected an acyclic graph"},
    {"unknown kind", [](FixtureImage& f) { f.nodes[14] = Node(22, 0, 0, 0x0008); },
     "found kind 22; expected a node kind from 1 to 21"},
    {"text without NUL", [](FixtureImage& f) { f.nodes[15] = Node(KIND_LEAF_TEXT, 1, 2, 0x0012); },
     "found a text without its terminating NUL"},
    {"range case at the last bound", [](FixtureImage& f) { f.nodes[11] = CaseNode(KIND_RANGE_CASE, 18, 1); },
     "found bounds at int32Pool 1; expected two bounds within the 2 elements of int32Pool"},
    {"computed sub-kind 9", [](FixtureImage& f) { f.nodes[1] = Node(KIND_LEAF_COMPUTED, 0, 9, 0x0004); },
     "found sub-kind 9; expected a computed sub-kind from 1 to 7"},
    {"country switch with another source", [](FixtureImage& f) { f.nodes[2] = Node(KIND_COUNTRY_SWITCH, 6, 2, 0x500E); },
     "found source key 0x500E; expected the country-code source 0x500F"},
    {"leaf key not indexed", [](FixtureImage& f) { f.nodes[18] = Node(KIND_LEAF_INT8, 0, 1, 0x2013); },
     "found leaf key 0x2013, which is not in the item index"},
    {"leaf outside its item's tree", [](FixtureImage& f) { f.nodes[17] = Node(KIND_LEAF_INT16, 0, 2, 0x0004); },
     "found a leaf of item 0x0004 outside that item's tree"},
    {"unreachable node", [](FixtureImage& f) { f.itemIds.pop_back(); f.itemRoots.pop_back(); },
     "no item, node 0 (Sequence): found a node that no item root or bundle member reaches"},
    {"root past the node table", [](FixtureImage& f) { f.itemRoots[0] = 19; },
     "item index entry 0 (item 0x0004): found root node 19"},
    {"root that is a case", [](FixtureImage& f) { f.itemRoots[0] = 6; },
     "item index entry 0 (item 0x0004): found root node 6 of kind ValueCase; expected a leaf, run or selector to start a walk at"},
    {"item indexed twice", [](FixtureImage& f) { f.Index(0x0004, 1); },
     "found the id already at entry 0; expected unique item ids"},
    {"pool count without elements", [](FixtureImage& f) { f.stringPool.clear(); },
     "found string bytes 0 + 3"},
};

TEST(ImageVerifier, RejectsEachBrokenInvariantWithItsOwnMessage) {
    for (const auto& c : kCorruptions) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh valid image, so the corruptions never add up.
        FixtureImage f = ValidImage();
        c.corrupt(f);
        const ImageVerification v = VerifyImage(f.View());
        EXPECT_FALSE(v.Passed());
        // On a mismatch the first problem is printed, to show the message that was actually given.
        EXPECT_TRUE(Mentions(v, c.message)) << (v.problems.empty() ? "" : v.problems.front().message);
    }
}

TEST(ImageVerifier, RejectsNestingDeeperThanTheWalkFollows) {
    // One chain exactly at the limit and one a level past it.
    for (const uint32_t levels : {kMaxWalkDepth + 1, kMaxWalkDepth + 2}) {
        // A chain of Sequences ending in a leaf, as the root of its own item.
        FixtureImage f = ValidImage();
        // The chain starts at the end of the table, at node 19.
        const auto chainStart = static_cast<uint32_t>(f.nodes.size());
        for (uint32_t i = 0; i + 1 < levels; ++i) {
            // Each Sequence's one child is the next node. With levels 3, nodes 19 and 20 are
            // Sequences over nodes 20 and 21, and node 21 is the leaf.
            f.Add(Node(KIND_SEQUENCE, chainStart + i + 1, 1, 0));
        }
        // Key 0x0009 is a new item id, so the chain breaks no other invariant.
        f.Add(Node(KIND_LEAF_INT8, 0, 1, 0x0009));
        f.Index(0x0009, chainStart);
        const ImageVerification v = VerifyImage(f.View());
        SCOPED_TRACE(levels);
        EXPECT_EQ(v.figures.maxDepth, levels);
        // The image passes at kMaxWalkDepth + 1 levels and fails at one level more.
        EXPECT_EQ(v.Passed(), levels <= kMaxWalkDepth + 1);
        if (!v.Passed()) {
            EXPECT_TRUE(Mentions(v, "expected at most 65, the deepest nesting the walk follows"));
        }
    }
}

TEST(ImageVerifier, ChecksTheSideTables) {
    FixtureImage f = ValidImage();
    f.bundleIds = {0x1019};
    f.bundleLength = {2};
    f.bundleStart = {0};
    // Member 19 is one past the last node.
    f.bundleMembers = {1, 19};
    f.choiceSettingIndex = {4};
    f.choiceListLength = {3};
    // Start 1 plus length 3 reaches past the three choice values.
    f.choiceListStart = {1};
    f.choiceValues = {1, 2, 3};
    f.choiceLabels = {10, 20, 30};
    // Row 0 now refers to a recordC past the single record. Row 1 is the original row, and its
    // keys repeat row 0's.
    f.layoutKeys = {{1, 0, 1, 1, 2, 0, 0, 0, 1, 0}, {1, 0, 1, 1, 2, 0, 0, 0, 0, 0}};
    const ImageVerification v = VerifyImage(f.View());
    EXPECT_TRUE(Mentions(v, "bundle 0 (item 0x1019) member 1: found node 19; expected a node below the node count 19"));
    EXPECT_TRUE(Mentions(v, "choice list 0 (setting 4): found values 1 + 3; expected a slice within the 3 choice values"));
    EXPECT_TRUE(Mentions(v, "layout key row 0: found recordC 1; expected an index below the 1 records of layoutRecordsC"));
    EXPECT_TRUE(Mentions(v, "layout key row 1: found the six keys of an earlier row"));
    // Exactly four problems: each broken side table reports once, and the rest of the image stays
    // valid.
    EXPECT_EQ(v.problems.size(), 4u);
}

TEST(ImageVerifier, RejectsAnImageWithoutItsLayoutTable) {
    FixtureImage f = ValidImage();
    // Emptying a single record array is enough for the layout table to count as missing.
    f.layoutRecordsD.clear();
    EXPECT_TRUE(Mentions(VerifyImage(f.View()),
                         "table layoutTable: found a missing key table or record array"));
}

TEST(ImageVerifier, RejectsAnImageWithoutNodesOrItems) {
    // An all-empty image fails at its node table; the valid image with only its item index emptied
    // fails at the index.
    EXPECT_TRUE(Mentions(VerifyImage(DatabaseImage{}), "table nodeTable: found no nodes"));
    FixtureImage f = ValidImage();
    f.itemIds.clear();
    f.itemRoots.clear();
    EXPECT_TRUE(Mentions(VerifyImage(f.View()), "found an empty item index"));
}

}  // namespace
}  // namespace hvl::test
