// explain_drawing.cpp - `hvldb explain --format svg|dot`.
#include "explain_drawing.h"

#include "drv/drv_routes.h"
#include "graph_render.h"
#include "graph_text.h"
#include "image/builtin_image.h"
#include "item_trees.h"
#include "lint.h"
#include "partitions.h"
#include "printable_text.h"
#include "request_args.h"
#include "result_names.h"
#include "tree_graph.h"
#include "walk_trace.h"

namespace hvldb {
namespace {

// The request of --highlight, parsed as `hvldb query` parses it.
std::optional<std::string> ParseRequest(const ExplainOptions& options, RequestArgs& args) {
    // Settings are added before strings, and the first malformed argument ends parsing with its
    // message; CheckRequestArgs then judges the request as a whole, carried setting count
    // included, once every argument is in.
    for (const std::string& text : options.settings) {
        if (auto error = AddSetting(args, text)) return error;
    }
    for (const std::string& text : options.strings) {
        if (auto error = AddString(args, text)) return error;
    }
    args.settingCount = options.settingCount;
    return CheckRequestArgs(args);
}

// Each part starts with a space so that it follows "walk of" directly: settings {3: 1}, one string
// 2 "abc" and a carried count of 5 give " s3=1 t2=abc (5 settings carried)". With nothing at all
// the text is " (no arguments)".
std::string RequestText(const RequestArgs& args) {
    std::string text;
    for (const auto& [index, value] : args.settings) text += " s" + std::to_string(index) + "=" + std::to_string(value);
    for (const auto& [index, value] : args.strings) text += " t" + std::to_string(index) + "=" + value;
    if (args.settingCount) text += " (" + std::to_string(*args.settingCount) + " settings carried)";
    return text.empty() ? " (no arguments)" : text;
}

// Traces the request's walk from each start into options; the outcome of
// each, for the title ("RESULT_OK at [12]").
std::string TraceWalks(const hvl::DatabaseImage& image, const ItemTrees& trees, const RequestArgs& args,
                       GraphOptions& options) {
    // One request record serves every start. Each trace is appended to options.traces in the order
    // of trees.starts, so the traces and the comma-separated outcomes line up one for one; " at
    // [N]" is added only when the walk reached an answer.
    const OwnedRequest request(args);
    std::string outcome;
    for (const WalkStart& start : trees.starts) {
        options.traces.push_back(TraceWalk(image, start, *request.record()));
        const WalkTrace& trace = options.traces.back();
        outcome += (outcome.empty() ? "" : ", ") + ResultName(trace.result);
        if (trace.answer) outcome += " at [" + std::to_string(*trace.answer) + "]";
    }
    return outcome;
}

}  // namespace

// Every usage error is found before the image is read: the build's renderer first, then the item
// id, then the request. Each of them exits with kExitUsage.
int RunExplainDrawing(const ExplainOptions& options, std::ostream& out, std::ostream& err) {
    // The graph text needs no layout; only the SVG drawing does.
    const bool svg = options.format == "svg";
    // Checked first, so --format svg in a build without layout fails the same way whatever the
    // item or request.
    if (svg && !GraphRenderer::Available()) {
        err << "hvldb explain: --format svg is not available in this build (it was built without the "
               "graph-layout library; --format dot writes the graph text)\n";
        return kExitUsage;
    }
    const auto id = ParseItemId(options.item);
    if (!id) {
        err << "hvldb explain: " << MalformedItemId(options.item) << '\n';
        return kExitUsage;
    }
    RequestArgs args;
    if (auto error = ParseRequest(options, args)) {
        err << "hvldb explain: " << *error << '\n';
        return kExitUsage;
    }
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    const auto itemTrees = ItemTreesOf(image, *id);
    if (!itemTrees) {
        // With no trees, the item's route tells an item answered from a static list or layout
        // apart from one the database lacks. Both exit with kExitNoAnswer, but the messages point
        // to different commands.
        const hvl::DrvRoute route = hvl::DrvRouteOf(*id);
        if (route == hvl::DrvRoute::StaticList || route == hvl::DrvRoute::Layout) {
            err << "hvldb explain: " << HexId(*id) << " is answered from a table, not a decision tree"
                << " (hvldb explain " << HexId(*id) << " prints the table)\n";
        } else {
            err << "hvldb explain: item " << HexId(*id) << " is not in the database (see 'hvldb items')\n";
        }
        return kExitNoAnswer;
    }
    int code = kExitOk;
    // ExplainedTrees narrows the trees to the subtree of --node and sets code only on failure, so
    // code is returned only when no trees come back.
    const auto trees = ExplainedTrees(options, image, *id, *itemTrees, err, &code);
    if (!trees) return code;
    GraphOptions graphOptions;
    graphOptions.only = options.only;
    graphOptions.overview = !options.full;
    // Only this item's lint findings are passed, keyed by node, so the drawing can mark the nodes
    // they concern.
    graphOptions.findings = FindingsByNode(LintImage(image, *id));
    std::string title = trees->title;
    // TraceWalks fills graphOptions.traces, so it must run before BuildTreeGraph reads
    // graphOptions; without --highlight no walk is traced and none is marked.
    if (options.highlight) title += "\nwalk of" + RequestText(args) + ": " + TraceWalks(image, *trees, args, graphOptions);
    TreeGraph graph = BuildTreeGraph(image, trees->starts, title, graphOptions);
    NameCollapsedSubtrees(graph, *id);
    // The dot text is written here and needs no renderer.
    if (!svg) {
        out << GraphText(graph);
        return kExitOk;
    }
    GraphRenderer renderer;
    std::string error;
    const auto drawing = renderer.Svg(graph, &error);
    // A failed layout exits with kExitNoAnswer rather than a usage error, and the renderer's
    // message is passed on.
    if (!drawing) {
        err << "hvldb explain: drawing failed: " << error << '\n';
        return kExitNoAnswer;
    }
    out << *drawing;
    return kExitOk;
}

}  // namespace hvldb
