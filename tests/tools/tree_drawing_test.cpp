// The drawings of hvldb: the graph of a decision tree (one graph node per
// image node, cases on the edges, other items' leaves faded), the trace of
// one request's walk, and the drawing library's output, on a small fixture
// image and on the built-in one.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tree_walk.h"
#include "explain_command.h"
#include "fixture_image.h"
#include "image/builtin_image.h"
#include "item_catalog.h"
#include "request/request_record.h"
#include "request_args.h"
#include "subtree_uses.h"
#include "sweep_answers.h"
#include "tree_graph.h"
#include "walk_trace.h"

#include "graph_render.h"
#include "graph_text.h"

namespace {

using hvl::test::CaseNode;
using hvl::test::Node;

// The item whose tree every fixture test draws or walks; its leaves are the ones kept, and it
// prints as 0x0010 in node labels and explain commands. kOther marks leaves of some other item,
// which drawings fade or, with only, drop.
constexpr uint16_t kItem = 0x0010;
constexpr uint16_t kOther = 0x0011;

// [0] Sequence of [1] and [2]
// [1] SettingSwitch on s1: case 5 -> [6]
// [2] StringSwitch on string 0: case "A4" -> [7], default -> [9]
// [6], [7] leaves of the item; [9] a text leaf of another item, with
// characters that mean something in markup and in graph labels.
struct Fixture {
    // Nodes get their index from the order of Add calls, so the trailing index comments and the
    // layout above must stay in step with this order.
    hvl::test::FixtureImage tables;
    // Filled only at the end of the constructor, once every node and the item index are in place;
    // tests read it afterwards.
    hvl::DatabaseImage image{};

    Fixture() {
        // As the layout comment shows, a sequence or switch takes its first child or case index,
        // then a count, then the setting or string number; Node(SEQUENCE, 1, 2, 0) is children [1]
        // and [2].
        tables.Add(Node(hvl::KIND_SEQUENCE, 1, 2, 0));                       // 0
        tables.Add(Node(hvl::KIND_SETTING_SWITCH, 3, 1, 1));                 // 1
        tables.Add(Node(hvl::KIND_STRING_SWITCH, 4, 2, 0));                  // 2
        // A case node gives its target and then its test value: here value 5, while for the string
        // case below the second number is the node [8] that holds "A4".
        tables.Add(CaseNode(hvl::KIND_VALUE_CASE, 6, 5));                    // 3
        tables.Add(CaseNode(hvl::KIND_STRING_CASE, 7, 8));                   // 4
        tables.Add(CaseNode(hvl::KIND_DEFAULT_CASE, 9, 0));                  // 5
        tables.Add(Node(hvl::KIND_LEAF_INT8, tables.Bytes({6}), 1, kItem));  // 6
        tables.Add(Node(hvl::KIND_LEAF_INT8, tables.Bytes({7}), 1, kItem));  // 7
        tables.Add(Node(hvl::KIND_LEAF_BYTES, tables.String("A4"), 2, 0));   // 8
        // Markup and escape characters, kept so the graph text and SVG tests can check that image
        // text is escaped and the backslash is not read as a line break.
        const std::string text = "<b>&\\n";
        // The length passed is one more than the characters: 6 characters give 7.
        tables.Add(Node(hvl::KIND_LEAF_TEXT, tables.Text(text), static_cast<uint16_t>(text.size() + 1), kOther));  // 9
        // Binds kItem to root node 0, matching the {{0, kItem}} roots the tests pass to
        // BuildTreeGraph.
        tables.Index(kItem, 0);
        image = tables.View();
    }
};

// Builds a request from the given settings and strings and traces one walk from root under key.
// The request is a local that lives until TraceWalk returns, and the trace comes back by value.
hvldb::WalkTrace Trace(const hvl::DatabaseImage& image, uint32_t root, uint16_t key,
                       const std::map<uint32_t, int32_t>& settings, const std::map<uint32_t, std::string>& strings) {
    hvldb::RequestArgs args;
    args.settings = settings;
    args.strings = strings;
    const hvldb::OwnedRequest request(args);
    return hvldb::TraceWalk(image, {root, key}, *request.record());
}

// One parameter row: settings keyed by setting number, strings by string number, the walk's
// expected result, the answering leaf's node index or nullopt, the edges taken, and the nodes
// where the walk stopped.
struct TraceCase {
    const char* name;
    std::map<uint32_t, int32_t> settings;
    std::map<uint32_t, std::string> strings;
    int32_t result;
    std::optional<uint32_t> answer;
    std::set<std::pair<uint32_t, uint32_t>> edges;
    std::set<uint32_t> stops;
};

// gtest prints a parameter through this, so a failure names the row instead of dumping its bytes.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class WalkTraceOnFixture : public testing::TestWithParam<TraceCase> {};

// Only the stop nodes are compared; the reason kept beside each stop is dropped.
TEST_P(WalkTraceOnFixture, FollowsTheWalkToItsAnswerOrDeadEnds) {
    const Fixture fixture;
    const TraceCase& c = GetParam();
    const hvldb::WalkTrace trace = Trace(fixture.image, 0, kItem, c.settings, c.strings);
    EXPECT_EQ(trace.result, c.result);
    EXPECT_EQ(trace.answer, c.answer);
    EXPECT_EQ(trace.edges, c.edges);
    std::set<uint32_t> stops;
    for (const auto& [node, why] : trace.stops) stops.insert(node);
    EXPECT_EQ(stops, c.stops);
}

// With s1 = 5 the sequence ends at leaf [6] and never enters [2]. With s1 = 4 node [1] stops but
// the walk goes on to [2]. "B" takes the default to [9], another item's leaf, giving no value
// without a stop. With no s1 at all the walk ends at [1].
INSTANTIATE_TEST_SUITE_P(
    Requests, WalkTraceOnFixture,
    testing::Values(
        TraceCase{"ValueCaseAnswers", {{1, 5}}, {}, RESULT_OK, 6u, {{0, 1}, {1, 6}}, {}},
        // The first child finds no case, so the run goes on to the second.
        TraceCase{"StringCaseAnswersAfterADeadEnd", {{1, 4}}, {{0, "A4"}}, RESULT_OK, 7u, {{0, 1}, {0, 2}, {2, 7}}, {1}},
        TraceCase{"DefaultLeadsToAnotherItem", {{1, 4}}, {{0, "B"}}, RESULT_NO_VALUE, std::nullopt,
                  {{0, 1}, {0, 2}, {2, 9}}, {1}},
        TraceCase{"MissingSettingStopsTheWalk", {}, {}, RESULT_BAD_SETTINGS, std::nullopt, {{0, 1}}, {1}}),
    [](const testing::TestParamInfo<TraceCase>& param) { return std::string(param.param.name); });

TEST(TreeGraphOnFixture, CasesOnEdgesOtherLeavesFadedOrLeftOut) {
    const Fixture fixture;
    // Empty options draw the whole tree, other items' leaves included.
    const hvldb::TreeGraph full = hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", {});
    std::map<uint32_t, hvldb::DrawnNode> nodes;
    // emplace failing would mean a node drawn twice.
    for (const hvldb::DrawnNode& node : full.nodes) EXPECT_TRUE(nodes.emplace(node.index, node).second) << node.index;
    // Cases and the case string are not nodes of the drawing: they label edges.
    EXPECT_EQ((std::set<uint32_t>{0, 1, 2, 6, 7, 9}), [&] {
        std::set<uint32_t> indices;
        for (const auto& [index, node] : nodes) indices.insert(index);
        return indices;
    }());
    std::map<std::pair<uint32_t, uint32_t>, std::string> edges;
    for (const hvldb::DrawnEdge& edge : full.edges) edges[{edge.from, edge.to}] = edge.label;
    // A sequence labels its edges by child position (#1, #2), a value case by its value, a string
    // case by the quoted string, a default case by "default".
    EXPECT_EQ(edges, (std::map<std::pair<uint32_t, uint32_t>, std::string>{
                         {{0, 1}, "#1"}, {{0, 2}, "#2"}, {{1, 6}, "5"}, {{2, 7}, "\"A4\""}, {{2, 9}, "default"}}));
    EXPECT_EQ(nodes[9].role, hvldb::DrawnRole::OtherLeaf);
    EXPECT_TRUE(nodes[9].faded);
    EXPECT_FALSE(nodes[2].faded);
    // A node's first line is its index, its kind and, for leaves, the item id in hex.
    EXPECT_EQ(nodes[6].lines.front(), "[6] LeafInt8 0x0010");

    // The first option field is only. Dropping [9] leaves five nodes: [0], [1], [2], [6] and [7].
    const hvldb::TreeGraph only = hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", {true, {}, {}});
    for (const hvldb::DrawnNode& node : only.nodes) EXPECT_NE(node.index, 9u);
    for (const hvldb::DrawnEdge& edge : only.edges) EXPECT_NE(edge.to, 9u);
    EXPECT_EQ(only.nodes.size(), 5u);
}

// [0] Sequence of [1], [2], [3]
// [1] SettingSwitch on s1: case 1 -> [7], default -> [8]
// [2] SettingSwitch on s2: default -> [7]
// [3] a leaf of another item: a small branch without the item's leaves
// [7] Sequence of the item's leaf [9] and other items' [10] to [12]:
//     five nodes that two parents lead to
// [8] Sequence of other items' leaves [13] to [17]: six nodes, none the item's
struct SharingFixture {
    hvl::test::FixtureImage tables;
    hvl::DatabaseImage image{};

    SharingFixture() {
        tables.Add(Node(hvl::KIND_SEQUENCE, 1, 3, 0));                        // 0
        tables.Add(Node(hvl::KIND_SETTING_SWITCH, 4, 2, 1));                  // 1
        tables.Add(Node(hvl::KIND_SETTING_SWITCH, 6, 1, 2));                  // 2
        tables.Add(Node(hvl::KIND_LEAF_INT8, tables.Bytes({3}), 1, kOther));  // 3
        tables.Add(CaseNode(hvl::KIND_VALUE_CASE, 7, 1));                     // 4
        tables.Add(CaseNode(hvl::KIND_DEFAULT_CASE, 8, 0));                   // 5
        tables.Add(CaseNode(hvl::KIND_DEFAULT_CASE, 7, 0));                   // 6
        tables.Add(Node(hvl::KIND_SEQUENCE, 9, 4, 0));                        // 7
        tables.Add(Node(hvl::KIND_SEQUENCE, 13, 5, 0));                       // 8
        tables.Add(Node(hvl::KIND_LEAF_INT8, tables.Bytes({9}), 1, kItem));   // 9
        for (uint8_t other = 10; other <= 17; ++other) {
            tables.Add(Node(hvl::KIND_LEAF_INT8, tables.Bytes({other}), 1, kOther));  // 10 to 17
        }
        tables.Index(kItem, 0);
        image = tables.View();
    }
};

// Asks for an overview once the full drawing has more than above nodes.
hvldb::GraphOptions Overview(std::size_t above) {
    hvldb::GraphOptions options;
    options.overview = true;
    options.overviewAbove = above;
    return options;
}

TEST(TreeGraphOnFixture, OverviewFoldsSharedAndLeaflessSubtreesAndCountsSmallBranches) {
    const SharingFixture fixture;
    const hvldb::TreeGraph full = hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", {});
    // Fifteen drawn nodes: [0] to [3], [7], [8] and [9] to [17]; case nodes are not drawn.
    EXPECT_EQ(full.nodes.size(), 15u);
    EXPECT_FALSE(full.overview);
    // At or below the threshold the tree is drawn whole.
    const hvldb::TreeGraph small = hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", Overview(15));
    EXPECT_FALSE(small.overview);
    EXPECT_EQ(small.nodes.size(), 15u);
    EXPECT_EQ(small.title, "t");

    hvldb::TreeGraph over = hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", Overview(14));
    ASSERT_TRUE(over.overview);
    EXPECT_EQ(over.fullNodes, 15u);
    // The title is suffixed with the count kept against the full count, 5 of 15.
    EXPECT_EQ(over.title, "t\noverview: 5 of the tree's 15 nodes, the paths to its leaves");
    std::map<uint32_t, hvldb::DrawnNode> nodes;
    for (const hvldb::DrawnNode& node : over.nodes) nodes[node.index] = node;
    EXPECT_EQ((std::set<uint32_t>{0, 1, 2, 7, 8}), [&] {
        std::set<uint32_t> indices;
        for (const auto& [index, node] : nodes) indices.insert(index);
        return indices;
    }());
    // [7] is boxed: two parents reach it, and it holds five nodes ([7], [9] to [12]) with one leaf
    // of the item.
    EXPECT_EQ(nodes[7].role, hvldb::DrawnRole::Collapsed);
    EXPECT_FALSE(nodes[7].faded);
    EXPECT_EQ(nodes[7].lines,
              (std::vector<std::string>{"[7] Sequence", "shared: 2 places lead here", "5 nodes, 1 leaf of 0x0010"}));
    EXPECT_EQ(nodes[8].role, hvldb::DrawnRole::Collapsed);
    // [8] is boxed and faded: six nodes, none of them the item's leaves.
    EXPECT_TRUE(nodes[8].faded);
    EXPECT_EQ(nodes[8].lines.back(), "6 nodes, no leaf of 0x0010");
    // The lone other-item leaf [3] is not drawn; its parent counts it on its last line.
    EXPECT_EQ(nodes[0].lines.back(), "... 1 more without a leaf of 0x0010");
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (const hvldb::DrawnEdge& edge : over.edges) edges.insert({edge.from, edge.to});
    EXPECT_EQ(edges, (std::set<std::pair<uint32_t, uint32_t>>{{0, 1}, {0, 2}, {1, 7}, {1, 8}, {2, 7}}));

    // Each box is named by the command that draws it and leads where it is told.
    hvldb::NameCollapsedSubtrees(over, kItem, [](uint32_t node) { return "page-" + std::to_string(node); });
    for (const hvldb::DrawnNode& node : over.nodes) {
        const bool box = node.role == hvldb::DrawnRole::Collapsed;
        EXPECT_EQ(node.link, box ? "page-" + std::to_string(node.index) : "") << node.index;
        if (box) {
            EXPECT_EQ(node.lines.back(), "hvldb explain 0x0010 --node " + std::to_string(node.index));
        }
    }
    // --only drops what holds none of the item's leaves, boxes included.
    hvldb::GraphOptions only = Overview(14);
    only.only = true;
    for (const hvldb::DrawnNode& node : hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", only).nodes) {
        EXPECT_NE(node.index, 8u);
        EXPECT_EQ(node.lines.back().find("more without"), std::string::npos) << node.index;
    }
}

// A walk that answers, or stops, inside a box marks the box.
TEST(TreeGraphOnFixture, OverviewMarksTheBoxAWalkEndsIn) {
    const SharingFixture fixture;
    hvldb::GraphOptions options = Overview(14);
    // s1 = 1 takes case 1 into [7], whose leaf [9] answers inside the box. [2] is never reached,
    // so it is off the path.
    options.traces = {Trace(fixture.image, 0, kItem, {{1, 1}, {2, 0}}, {})};
    for (const hvldb::DrawnNode& node : hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "t", options).nodes) {
        EXPECT_EQ(node.answers, node.index == 7) << node.index;
        EXPECT_EQ(node.onPath, node.index == 0 || node.index == 1 || node.index == 7) << node.index;
    }
}

TEST(TreeGraphOnFixture, MarksTheHighlightedWalk) {
    const Fixture fixture;
    const hvldb::TreeGraph graph = hvldb::BuildTreeGraph(
        fixture.image, {{0, kItem}}, "t",
        {false, {Trace(fixture.image, 0, kItem, {{1, 4}}, {{0, "A4"}})}, {{6, "dead-case: on s5: case 5 after ..."}}});
    for (const hvldb::DrawnNode& node : graph.nodes) {
        // The walk stops at [1], then goes from [0] to [2] and answers at [7]; all four nodes are
        // on the path, but only [1] carries a stop reason.
        EXPECT_EQ(node.onPath, node.index == 0 || node.index == 1 || node.index == 2 || node.index == 7) << node.index;
        EXPECT_EQ(node.answers, node.index == 7) << node.index;
        EXPECT_EQ(node.stop.empty(), node.index != 1) << node.index;
        // What lint finds at a node is drawn with it.
        EXPECT_EQ(node.finding, node.index == 6 ? "dead-case: on s5: case 5 after ..." : "") << node.index;
    }
    for (const hvldb::DrawnEdge& edge : graph.edges) {
        // An edge is on the path by its target: 0→1, 0→2 and 2→7.
        EXPECT_EQ(edge.onPath, edge.to == 1 || edge.to == 2 || edge.to == 7) << edge.from << "->" << edge.to;
    }
}

// Over every answer the sweep asks of every item answered by one tree, the
// trace ends at the very leaf the library's walk answers with, along edges
// that lead there from the root.
TEST(WalkTraceOnBuiltinImage, EndsAtTheLibrarysLeafForEverySweptAnswer) {
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    std::size_t traced = 0;
    for (const hvldb::SweepItem& item : hvldb::SweepItems(image)) {
        // Only items whose first start is keyed by the item's own id are traced; the rest are
        // skipped.
        if (item.starts.empty() || item.starts[0].key != item.id) continue;
        const hvldb::WalkStart start = item.starts[0];
        for (const hvldb::SweptAnswer& swept : hvldb::SweepAnswers(image, item)) {
            hvldb::RequestArgs args;
            args.settings = swept.assignment.settings;
            args.strings = swept.assignment.strings;
            // Each swept answer is replayed as a full request, setting count included, so the
            // library walk and the trace see the same record.
            args.settingCount = hvl::kFullRequestSettings;
            const hvldb::OwnedRequest request(args);
            const hvldb::WalkTrace trace = hvldb::TraceWalk(image, start, *request.record());
            hvl::LeafRef ref{};
            // The library walk is run over the start node's head..tail range and writes the
            // answering leaf into ref.
            const int32_t walked = hvl::WalkNode(image, start.key, request.record(), image.nodes[start.node].head,
                                                 image.nodes[start.node].tail, &ref);
            ASSERT_EQ(trace.result, walked) << hvldb::SweepLine(item, swept);
            // A failed walk must leave the trace with no answer and at least one stop.
            if (walked != RESULT_OK) {
                EXPECT_FALSE(trace.answer) << hvldb::SweepLine(item, swept);
                EXPECT_FALSE(trace.stops.empty()) << hvldb::SweepLine(item, swept);
                continue;
            }
            ASSERT_TRUE(trace.answer) << hvldb::SweepLine(item, swept);
            // Same head and tail means the trace's answer node refers to the very leaf bytes the
            // library answered with.
            EXPECT_EQ(image.nodes[*trace.answer].head, ref.head) << hvldb::SweepLine(item, swept);
            EXPECT_EQ(image.nodes[*trace.answer].tail, ref.tail) << hvldb::SweepLine(item, swept);
            std::set<uint32_t> reached{start.node};
            // The trace's edges come in no fixed order, so reach from the start node is grown
            // until a full pass adds nothing.
            for (bool grew = true; grew;) {
                grew = false;
                // The insert sits left of || grew, so it still runs once grew is already true.
                for (const auto& [from, to] : trace.edges) grew = (reached.contains(from) && reached.insert(to).second) || grew;
            }
            EXPECT_TRUE(reached.contains(*trace.answer)) << hvldb::SweepLine(item, swept);
            ++traced;
        }
    }
    // A floor on the count keeps the test from passing when the sweep traces almost nothing.
    EXPECT_GT(traced, 1000u);
}

// Trees share subtrees: each is one node, reached by one edge from every
// parent, whatever number of cases lead there.
TEST(TreeGraphOnBuiltinImage, SharedSubtreesAreDrawnOnce) {
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    std::size_t shared = 0;
    for (const hvldb::ItemSummary& item : hvldb::SummarizeItems(image)) {
        const hvldb::TreeGraph graph = hvldb::BuildTreeGraph(image, {{item.root, item.id}}, "t", {});
        std::set<uint32_t> indices;
        for (const hvldb::DrawnNode& node : graph.nodes) EXPECT_TRUE(indices.insert(node.index).second) << node.index;
        std::map<uint32_t, std::size_t> parents;
        std::set<std::pair<uint32_t, uint32_t>> edges;
        for (const hvldb::DrawnEdge& edge : graph.edges) {
            EXPECT_TRUE(indices.contains(edge.from) && indices.contains(edge.to));
            EXPECT_TRUE(edges.insert({edge.from, edge.to}).second) << "a second edge " << edge.from << "->" << edge.to;
            ++parents[edge.to];
        }
        // A node with more than one incoming edge is shared. The built-in image must have at least
        // one, or the test checks nothing.
        for (const auto& [index, count] : parents) shared += count > 1 ? 1u : 0u;
    }
    EXPECT_GT(shared, 0u);
}

// Every tree above the threshold drawn as an overview keeps every leaf of
// its item, drawn or inside a box, along edges of the whole drawing; boxes
// are as large as the rule says; other items' leaves are gone.
TEST(TreeGraphOnBuiltinImage, OverviewsKeepEveryLeafOfTheItem) {
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    hvldb::SubtreeUses uses(image);
    std::size_t overviews = 0;
    for (const hvldb::ItemSummary& item : hvldb::SummarizeItems(image)) {
        const hvldb::TreeGraph full = hvldb::BuildTreeGraph(image, {{item.root, item.id}}, "t", {});
        const hvldb::TreeGraph over = hvldb::BuildTreeGraph(image, {{item.root, item.id}}, "t", Overview(hvldb::kOverviewAbove));
        // An overview is drawn exactly when the full drawing has more nodes than the default
        // threshold; otherwise the node count must be unchanged.
        ASSERT_EQ(over.overview, full.nodes.size() > hvldb::kOverviewAbove) << item.id;
        if (!over.overview) {
            EXPECT_EQ(over.nodes.size(), full.nodes.size()) << item.id;
            continue;
        }
        ++overviews;
        EXPECT_LT(over.nodes.size(), full.nodes.size()) << item.id;
        std::set<std::pair<uint32_t, uint32_t>> fullEdges;
        for (const hvldb::DrawnEdge& edge : full.edges) fullEdges.insert({edge.from, edge.to});
        // The overview may only leave edges out, never add one.
        for (const hvldb::DrawnEdge& edge : over.edges) EXPECT_TRUE(fullEdges.contains({edge.from, edge.to})) << item.id;
        std::set<uint32_t> shown;
        for (const hvldb::DrawnNode& node : over.nodes) {
            EXPECT_NE(node.role, hvldb::DrawnRole::OtherLeaf) << item.id << " [" << node.index << "]";
            if (node.role != hvldb::DrawnRole::Collapsed) {
                shown.insert(node.index);
                continue;
            }
            // A box stands for every node under it; that set must be at least kBoxedFrom in size
            // and counts as shown.
            const std::set<uint32_t>& below = uses.Below(node.index);
            EXPECT_GE(below.size(), hvldb::kBoxedFrom) << item.id << " [" << node.index << "]";
            shown.insert(below.begin(), below.end());
        }
        for (const hvldb::DrawnNode& node : full.nodes) {
            // Each leaf of the item in the full drawing must be drawn or sit inside some box.
            if (node.role == hvldb::DrawnRole::Leaf) {
                EXPECT_TRUE(shown.contains(node.index)) << item.id << " [" << node.index << "]";
            }
        }
    }
    EXPECT_GT(overviews, 3u);
}

// The graph text quotes what the language needs quoted, the image's own
// quotes escaped; it is the same in every build.
TEST(GraphText, QuotesNamesAndValuesAsTheLanguageNeeds) {
    const Fixture fixture;
    const std::string dot = hvldb::GraphText(hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "fixture", {}));
    EXPECT_EQ(dot.rfind("digraph tree {\n", 0), 0u) << dot;
    // The string label keeps its own quotes escaped inside the quoted label, the numeric label
    // goes unquoted, and node lines end left-justified with \l.
    for (const char* shown : {"  n2 -> n7 [label=\"\\\"A4\\\"\"];", "  n1 -> n6 [label=5];", "id=node_6,",
                              "label=\"[6] LeafInt8 0x0010\\l", "fillcolor=\"#dbe9f7\"", "rankdir=LR"}) {
        EXPECT_NE(dot.find(shown), std::string::npos) << shown << "\n" << dot;
    }
    // The text is emitted before layout, so no positions may appear.
    EXPECT_EQ(dot.find("pos="), std::string::npos) << "graph text carries no layout";
}

// Explain options for one item in one output format; tests add settings, highlight or only
// afterwards.
hvldb::ExplainOptions Drawing(const std::string& item, const std::string& format) {
    hvldb::ExplainOptions options;
    options.item = item;
    options.format = format;
    return options;
}

// Runs the explain command on string streams and hands back the exit code with both outputs.
int Explain(const hvldb::ExplainOptions& options, std::string* out, std::string* err) {
    std::ostringstream o;
    std::ostringstream e;
    const int code = hvldb::RunExplainCommand(options, o, e);
    *out = o.str();
    *err = e.str();
    return code;
}

#if HVLDB_WITH_GRAPHVIZ

// The SVG path escapes <, > and & as entities and keeps node ids, while the dot text stays unlaid.
TEST(GraphRender, EscapesTheImagesTextInSvgAndDot) {
    const Fixture fixture;
    const hvldb::TreeGraph graph = hvldb::BuildTreeGraph(fixture.image, {{0, kItem}}, "fixture", {});
    hvldb::GraphRenderer renderer;
    std::string error;
    const auto svg = renderer.Svg(graph, &error);
    ASSERT_TRUE(svg) << error;
    EXPECT_NE(svg->find("&lt;b&gt;&amp;"), std::string::npos) << *svg;
    EXPECT_EQ(svg->find("<b>"), std::string::npos);
    // The image's backslash stays a backslash, not a line break.
    EXPECT_NE(svg->find("&amp;\\\\n"), std::string::npos) << *svg;
    EXPECT_NE(svg->find("id=\"node_6\""), std::string::npos);
    const std::string dot = hvldb::GraphText(graph);
    EXPECT_EQ(dot.rfind("digraph", 0), 0u) << dot;
    EXPECT_NE(dot.find("n2 -> n7"), std::string::npos) << dot;
    EXPECT_EQ(dot.find("pos="), std::string::npos) << "graph text carries no layout";
}

TEST(ExplainDrawing, HighlightNamesTheAnsweringLeaf) {
    hvldb::ExplainOptions options = Drawing("0x1008", "svg");
    options.highlight = true;
    // Settings are given as number=value text. The second run changes only s8 to 2, which no case
    // takes, so the output reports the stop instead of an answering leaf.
    options.settings = {"4=1", "9=0", "5=1", "81=0", "8=1", "6=1"};
    std::string out;
    std::string err;
    ASSERT_EQ(Explain(options, &out, &err), 0) << err;
    EXPECT_NE(out.find("RESULT_OK at [2239]"), std::string::npos);
    options.settings = {"4=1", "9=0", "5=1", "81=0", "8=2", "6=1"};
    ASSERT_EQ(Explain(options, &out, &err), 0) << err;
    EXPECT_NE(out.find("stopped: no case takes s8 = 2"), std::string::npos);
}

TEST(ExplainDrawing, RefusesWhatCannotBeDrawn) {
    std::string out;
    std::string err;
    hvldb::ExplainOptions badSetting = Drawing("0x1008", "svg");
    badSetting.highlight = true;
    badSetting.settings = {"4"};
    // A setting with no value ends with code 2; items that cannot be drawn, such as one answered
    // from a table, end with code 1.
    EXPECT_EQ(Explain(badSetting, &out, &err), 2);
    EXPECT_EQ(Explain(Drawing("0x100D", "svg"), &out, &err), 1);
    EXPECT_NE(err.find("answered from a table, not a decision tree"), std::string::npos) << err;
    EXPECT_EQ(Explain(Drawing("0x0001", "dot"), &out, &err), 1);
}

#else

// Without the drawing library an svg request exits with code 2 and says so on the error stream.
TEST(ExplainDrawing, SaysItIsNotAvailableInThisBuild) {
    std::string out;
    std::string err;
    EXPECT_EQ(Explain(Drawing("0x1008", "svg"), &out, &err), 2);
    EXPECT_NE(err.find("not available in this build"), std::string::npos) << err;
}

#endif

// Drawing options with the text format are refused with code 2 before anything is printed.
TEST(ExplainDrawing, TextFormatTakesNoDrawingOptions) {
    hvldb::ExplainOptions options = Drawing("0x1008", "text");
    options.only = true;
    std::string out;
    std::string err;
    EXPECT_EQ(Explain(options, &out, &err), 2);
    EXPECT_NE(err.find("--only, --highlight and --full apply to the drawings"), std::string::npos) << err;
}

}  // namespace
