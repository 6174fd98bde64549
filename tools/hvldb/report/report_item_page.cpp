// report_item_page.cpp - the page of one item: what it is, its drawn
// decision tree, its table data and every answer the sweep asks for.
#include <set>

#include "graph_text.h"
#include "image/image_graph.h"
#include "image_nodes.h"
#include "partitions.h"
#include "report_answers.h"
#include "report_html.h"
#include "report_pages.h"
#include "tree_graph.h"
#include "verifier/image_verifier.h"

namespace hvldb {
namespace {

// Joined, with "-" for none.
template <typename Set, typename Show>
std::string JoinedOrDash(const Set& values, Show show) {
    std::string text = Joined(values, show);
    return text.empty() ? std::string("-") : text;
}

// Description, "also reads" and related items appear only when they are not empty. Partition,
// answered by, leaf kinds, settings and strings always show, with "-" for none.
std::string Facts(const ReportItem& item) {
    std::string html = "<dl class=\"facts\">\n";
    if (!item.description.empty()) html += "<dt>description</dt><dd>" + HtmlEscape(item.description) + "</dd>\n";
    html += "<dt>partition</dt><dd>" + HtmlEscape(item.partition) + "</dd>\n";
    html += "<dt>answered by</dt><dd>" + HtmlEscape(item.answeredBy) + "</dd>\n";
    html += "<dt>leaf kinds</dt><dd>" + JoinedOrDash(item.leafKinds, [](uint8_t k) { return hvl::KindText(k); }) + "</dd>\n";
    html += "<dt>settings read</dt><dd>" +
            JoinedOrDash(item.settings, [](uint32_t s) { return "s" + std::to_string(s); }) + "</dd>\n";
    html += "<dt>strings read</dt><dd>" +
            JoinedOrDash(item.strings, [](uint32_t s) { return "t" + std::to_string(s); }) + "</dd>\n";
    if (!item.other.empty()) {
        html += "<dt>also reads</dt><dd>" + JoinedOrDash(item.other, [](const std::string& s) { return HtmlEscape(s); }) +
                "</dd>\n";
    }
    if (!item.links.empty()) {
        html += "<dt>related items</dt><dd>";
        // One line per link: its role text, escaped, then a link to the other item's page.
        for (const auto& [role, other] : item.links) html += HtmlEscape(role) + " " + ItemLink(other) + "<br>";
        html += "</dd>\n";
    }
    return html + "</dl>\n";
}

constexpr const char* kLegend =
    "<p class=\"note\">Blue boxes choose a case by what they read; grey boxes try their children in turn "
    "(#1 first); notes are leaves with their values. Greyed nodes hold no leaf of this item: they answer "
    "other items that share the tree. [N] is the node index; a shared subtree is drawn once.</p>\n";

// Completes the sentence "The tree has N nodes,", as in "The tree has 812 nodes, so it is drawn as
// an overview".
constexpr const char* kOverviewNote =
    " so it is drawn as an overview: the leaves of this item and the paths to them. Stacked boxes are "
    "subtrees drawn on a page of their own (a click opens it): those that hold none of its leaves, and those "
    "that several nodes lead to; smaller branches without its leaves are counted on their parent "
    "(\"... 4 more\").";

// The report page of the subtree below a node of an item's tree.
std::string SubtreePageName(uint16_t id, uint32_t node) {
    // Item 0x1008, node 42 gives "item-" + HexId(0x1008) + "-node-42.html". AddSubtreePages cuts
    // the five characters of ".html" from it to get the stem of that page's drawings.
    return "item-" + HexId(id) + "-node-" + std::to_string(node) + ".html";
}

// Draws the item's trees (or a subtree of them), files named stem plus
// ".svg"; in a build without the layout library, the graph text in a
// ".dot" file instead. The HTML that shows the drawing on a page.
class TreeDrawer {
public:
    // Every member is a reference, so the drawer must not outlive files, image, item, findings or
    // renderer.
    TreeDrawer(std::vector<ReportFile>& files, const hvl::DatabaseImage& image, const ReportItem& item,
               const std::map<uint32_t, std::string>& findings, GraphRenderer& renderer)
        : files_(files), image_(image), item_(item), findings_(findings), renderer_(renderer) {}

    // The drawing's section of a page: the overview of a large tree, with
    // the whole one a link away; every box of it a page of its own.
    std::optional<std::string> Section(const ItemTrees& trees, const std::string& stem,
                                       const std::optional<uint32_t>& node, std::string* error) {
        // An overview is asked for, but graph.overview tells whether one was made; only then is
        // the whole tree drawn as well. Building the graph also queues its collapsed subtrees in
        // pending_.
        const TreeGraph graph = Graph(trees, true);
        // For node 42 this is "hvldb explain " + HexId(id) + " --node 42", the command line that
        // draws the same tree.
        const std::string command =
            "hvldb explain " + HexId(item_.id) + (node ? " --node " + std::to_string(*node) : std::string());
        std::string html = kLegend;
        if (graph.overview) {
            html += "<p class=\"note\">The tree has " + std::to_string(graph.fullNodes) + " nodes," + kOverviewNote +
                    "</p>\n";
        }
        // Without a renderer, the DOT text is written in place of each drawing. The sentence begun
        // here is closed by the return.
        if (!renderer_.Available()) {
            files_.push_back({stem + ".dot", GraphText(graph)});
            html += "<p class=\"note\">This hvldb was built without the graph-layout library, so the drawing is "
                    "left out: <a href=\"" + stem + ".dot\">its graph text</a> (DOT, " + command +
                    " --format dot) is written in its place, for any program that lays such text out";
            if (graph.overview) {
                files_.push_back({stem + "-full.dot", GraphText(Graph(trees, false))});
                html += "; <a href=\"" + stem + "-full.dot\">the whole tree's</a>, " + std::to_string(graph.fullNodes) +
                        " nodes (" + command + " --format dot --full)";
            }
            return html + ".</p>\n";
        }
        // If the renderer fails it sets *error and nullopt goes up, and the caller then gives up
        // on the item. Any files pushed before the failure stay in files.
        const auto svg = renderer_.Svg(graph, error);
        if (!svg) return std::nullopt;
        files_.push_back({stem + ".svg", *svg});
        html += "<p><a href=\"" + stem + ".svg\">The tree alone</a> (" + command + " --format svg)";
        if (graph.overview) {
            // The whole tree is drawn only when the first drawing is an overview, and it is only
            // linked, never inlined.
            const auto full = renderer_.Svg(Graph(trees, false), error);
            if (!full) return std::nullopt;
            files_.push_back({stem + "-full.svg", *full});
            html += "; <a href=\"" + stem + "-full.svg\">the whole tree</a>, " + std::to_string(graph.fullNodes) +
                    " nodes (" + command + " --format svg --full)";
        }
        // The inline copy is the overview when there is one, with its prolog cut off by InlineSvg.
        html += "</p>\n<div class=\"tree\">" + InlineSvg(*svg) + "</div>\n";
        return html;
    }

    // A page for each box of every overview drawn so far, and for the boxes
    // of their own drawings in turn.
    bool AddSubtreePages(std::string* error) {
        // Drawing a subtree can queue further subtrees, so the loop runs until nothing is pending.
        // drawn_ lets each node be queued once, which ends the loop. Nodes are taken in ascending
        // order.
        while (!pending_.empty()) {
            const uint32_t node = *pending_.begin();
            pending_.erase(pending_.begin());
            const auto subtree = SubtreeOf(image_, *item_.trees, node);
            // A node SubtreeOf finds nothing for gets no page and no error.
            if (!subtree) continue;
            const std::string title = "Item " + HexId(item_.id) + ", the subtree below node " + std::to_string(node);
            const std::string name = SubtreePageName(item_.id, node);
            const auto section = Section(*subtree, name.substr(0, name.size() - 5), node, error);
            if (!section) return false;
            // The subtree page goes into files after any pages its own drawing queued and made.
            files_.push_back({name, PageStart(title) + "<p>Part of the tree of " + ItemLink(item_.id) + ".</p>\n" +
                                        *section + PageEnd()});
        }
        return true;
    }

private:
    // The callback runs for each subtree the graph collapses. On a node's first sight it records
    // the node and queues its page, and it always returns the page name the box links to.
    TreeGraph Graph(const ItemTrees& trees, bool overview) {
        GraphOptions options;
        options.findings = findings_;
        options.overview = overview;
        TreeGraph graph = BuildTreeGraph(image_, trees.starts, trees.title, options);
        NameCollapsedSubtrees(graph, item_.id, [this](uint32_t node) {
            if (drawn_.insert(node).second) pending_.insert(node);
            return SubtreePageName(item_.id, node);
        });
        return graph;
    }

    std::vector<ReportFile>& files_;
    const hvl::DatabaseImage& image_;
    const ReportItem& item_;
    const std::map<uint32_t, std::string>& findings_;
    GraphRenderer& renderer_;
    std::set<uint32_t> drawn_;    // subtrees given a page
    std::set<uint32_t> pending_;  // of those, the pages still to make
};

// Each member of a bundle and the fragments that may answer for it.
std::string BundleMembers(const hvl::DatabaseImage& image, const ItemTrees& trees) {
    // Each member is drawn alone, from its one start, so its leaves are those reachable from that
    // start only.
    std::string html = "<h2 id=\"members\">Members</h2>\n";
    for (std::size_t m = 0; m < trees.starts.size(); ++m) {
        html += "<h3 id=\"member-" + std::to_string(m) + "\">Member " + std::to_string(m) + ", node " +
                std::to_string(trees.starts[m].node) + "</h3>\n<table><tr><th>node</th><th>piece</th></tr>\n";
        const TreeGraph graph = BuildTreeGraph(image, {trees.starts[m]}, "", {true, {}, {}});
        for (const DrawnNode& node : graph.nodes) {
            // Only leaves are listed. A leaf whose decoded value is found shows its commands;
            // otherwise it shows the last text line of its drawn box.
            if (node.role != DrawnRole::Leaf) continue;
            const auto leaf = NodeAt(image, node.index);
            const auto value = leaf ? LeafValue(image, *leaf) : std::nullopt;
            html += "<tr><td class=\"num\">" + std::to_string(node.index) + "</td><td>" +
                    (value ? CommandsBlock(*value) : "<pre>" + HtmlEscape(node.lines.back()) + "</pre>") + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    return html;
}

// Gives the link only when some list in the choice list table belongs to the item's static
// setting; setting 28 links to "#list-s28". With no setting, no index, or no matching list, it
// gives nothing.
std::string StaticEntries(const hvl::DatabaseImage& image, uint16_t id) {
    const auto setting = StaticListSettingOf(id);
    const hvl::ChoiceListTable& lists = image.choiceLists;
    if (!setting || lists.settingIndex == nullptr) return {};
    for (uint32_t l = 0; l < lists.listCount; ++l) {
        if (lists.settingIndex[l] != *setting) continue;
        return "<p>The values are the choices of <a href=\"" + std::string(kChoiceListsPage) + "#list-s" +
               std::to_string(*setting) + "\">the static list of s" + std::to_string(*setting) + "</a>.</p>\n";
    }
    return {};
}

std::string PageLinks(uint16_t id, std::size_t pages, std::size_t current) {
    // Nothing is shown for zero pages or one.
    if (pages <= 1) return {};
    std::string html = "<p>Answer pages:";
    // The current page is bold and unlinked. The link to page 1 goes to its "#answers" anchor,
    // since there the answers sit below the tree. Three pages while on page 2 reads "1 2 3" with
    // only 2 bold.
    for (std::size_t p = 1; p <= pages; ++p) {
        const std::string name = ItemPageName(id, static_cast<uint32_t>(p)) + (p == 1 ? "#answers" : "");
        html += p == current ? " <b>" + std::to_string(p) + "</b>"
                             : " <a href=\"" + name + "\">" + std::to_string(p) + "</a>";
    }
    return html + "</p>\n";
}

}  // namespace

bool AddItemPages(std::vector<ReportFile>& files, const hvl::DatabaseImage& image, ReportItem& item,
                  const std::map<uint32_t, std::string>& findings, GraphRenderer& renderer, std::string* error) {
    std::string html = PageStart("Item " + HexId(item.id)) + Facts(item);
    if (item.trees) {
        TreeDrawer drawer(files, image, item, findings, renderer);
        const auto section = drawer.Section(*item.trees, "item-" + HexId(item.id), std::nullopt, error);
        if (!section || !drawer.AddSubtreePages(error)) return false;
        html += "<h2 id=\"tree\">Decision tree</h2>\n" + *section;
        // A tree whose first start is keyed by kFragmentItem is taken as a bundle, and its members
        // are listed under the drawing.
        if (item.trees->starts.size() > 0 && item.trees->starts[0].key == hvl::kFragmentItem) {
            html += BundleMembers(image, *item.trees);
        }
    }
    html += StaticEntries(image, item.id);
    // The layout tables are shown only for a swept item in the "drv" partition whose route is
    // Layout.
    if (item.sweep && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout && item.partition == "drv") {
        html += "<h2 id=\"layout\">Layout table</h2>\n" + LayoutTables(image) + "<p>Also on <a href=\"" +
                std::string(kLayoutPage) + "\">the layout table page</a>.</p>\n";
    }
    std::vector<ReportFile> answerPages;
    if (item.sweep) {
        const std::vector<SweptAnswer> answers = SweepAnswers(image, *item.sweep);
        // Columns come from every answer, so each answers page has the same ones.
        const AnswerColumns columns = AnswerColumnsOf(answers);
        item.answerCount = answers.size();
        // Rounds up: 2500 answers give (2500 + 999) / 1000 = 3 pages, and 0 answers give 0 pages
        // and an empty table. Page 1 holds the first 1000 rows.
        const std::size_t pages = (answers.size() + kAnswersPerPage - 1) / kAnswersPerPage;
        html += "<h2 id=\"answers\">Answers</h2>\n<p>" + std::to_string(answers.size()) +
                (answers.size() == 1 ? " answer" : " answers") +
                ": every combination of arguments the sweep tells apart (hvldb sweep " + HexId(item.id) + "), " +
                std::to_string(kAnswersPerPage) + " to a page.</p>\n" + PageLinks(item.id, pages, 1) +
                AnswersTable(answers, columns, 0, kAnswersPerPage) + PageLinks(item.id, pages, 1);
        // Page 3 of 2500 answers starts at first = 2000, and its title reads "answers 2001 to
        // 2500", since min caps the end at the answer count.
        for (std::size_t p = 2; p <= pages; ++p) {
            const std::size_t first = (p - 1) * kAnswersPerPage;
            answerPages.push_back(
                {ItemPageName(item.id, static_cast<uint32_t>(p)),
                 PageStart("Item " + HexId(item.id) + ", answers " + std::to_string(first + 1) + " to " +
                           std::to_string(std::min(answers.size(), first + kAnswersPerPage))) +
                     "<p>Back to " + ItemLink(item.id) + "</p>\n" + PageLinks(item.id, pages, p) +
                     AnswersTable(answers, columns, first, kAnswersPerPage) + PageLinks(item.id, pages, p) + PageEnd()});
        }
    } else {
        html += "<p class=\"note\">No entry point answers this item, so it has no answers of its own; the "
                "library reads it while answering the items that link to it.</p>\n";
    }
    files.push_back({ItemPageName(item.id), html + PageEnd()});
    // Answer pages are added after the item's page, in page order.
    for (ReportFile& page : answerPages) files.push_back(std::move(page));
    return true;
}

}  // namespace hvldb
