// report_item_page.cpp - the page of one item: what it is, its drawn
// decision tree, its table data and every answer the sweep asks for.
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

std::string Facts(const ReportItem& item) {
    std::string html = "<dl class=\"facts\">\n";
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
        for (const auto& [role, other] : item.links) html += HtmlEscape(role) + " " + ItemLink(other) + "<br>";
        html += "</dd>\n";
    }
    return html + "</dl>\n";
}

constexpr const char* kLegend =
    "<p class=\"note\">Blue boxes choose a case by what they read; grey boxes try their children in turn "
    "(#1 first); notes are leaves with their values. Greyed nodes hold no leaf of this item: they answer "
    "other items that share the tree. [N] is the node index; a shared subtree is drawn once.</p>\n";

// Each member of a bundle and the fragments that may answer for it.
std::string BundleMembers(const hvl::DatabaseImage& image, const ItemTrees& trees) {
    std::string html = "<h2 id=\"members\">Members</h2>\n";
    for (std::size_t m = 0; m < trees.starts.size(); ++m) {
        html += "<h3 id=\"member-" + std::to_string(m) + "\">Member " + std::to_string(m) + ", node " +
                std::to_string(trees.starts[m].node) + "</h3>\n<table><tr><th>node</th><th>piece</th></tr>\n";
        const TreeGraph graph = BuildTreeGraph(image, {trees.starts[m]}, "", {true, {}, {}});
        for (const DrawnNode& node : graph.nodes) {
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
    if (pages <= 1) return {};
    std::string html = "<p>Answer pages:";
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
        GraphOptions options;
        options.findings = findings;
        const TreeGraph graph = BuildTreeGraph(image, item.trees->starts, item.trees->title, options);
        const auto svg = renderer.Svg(graph, error);
        if (!svg) return false;
        const std::string svgName = "item-" + HexId(item.id) + ".svg";
        files.push_back({svgName, *svg});
        html += "<h2 id=\"tree\">Decision tree</h2>\n" + std::string(kLegend) + "<p><a href=\"" + svgName +
                "\">The tree alone</a> (hvldb explain " + HexId(item.id) + " --format svg)</p>\n<div class=\"tree\">" +
                InlineSvg(*svg) + "</div>\n";
        if (item.trees->starts.size() > 0 && item.trees->starts[0].key == hvl::kFragmentItem) {
            html += BundleMembers(image, *item.trees);
        }
    }
    html += StaticEntries(image, item.id);
    if (item.sweep && hvl::DrvRouteOf(item.id) == hvl::DrvRoute::Layout && item.partition == "drv") {
        html += "<h2 id=\"layout\">Layout table</h2>\n" + LayoutTables(image) + "<p>Also on <a href=\"" +
                std::string(kLayoutPage) + "\">the layout table page</a>.</p>\n";
    }
    std::vector<ReportFile> answerPages;
    if (item.sweep) {
        const std::vector<SweptAnswer> answers = SweepAnswers(image, *item.sweep);
        item.answerCount = answers.size();
        const std::size_t pages = (answers.size() + kAnswersPerPage - 1) / kAnswersPerPage;
        html += "<h2 id=\"answers\">Answers</h2>\n<p>" + std::to_string(answers.size()) +
                (answers.size() == 1 ? " answer" : " answers") +
                ": every combination of arguments the sweep tells apart (hvldb sweep " + HexId(item.id) + "), " +
                std::to_string(kAnswersPerPage) + " to a page.</p>\n" + PageLinks(item.id, pages, 1) +
                AnswersTable(answers, 0, kAnswersPerPage) + PageLinks(item.id, pages, 1);
        for (std::size_t p = 2; p <= pages; ++p) {
            const std::size_t first = (p - 1) * kAnswersPerPage;
            answerPages.push_back(
                {ItemPageName(item.id, static_cast<uint32_t>(p)),
                 PageStart("Item " + HexId(item.id) + ", answers " + std::to_string(first + 1) + " to " +
                           std::to_string(std::min(answers.size(), first + kAnswersPerPage))) +
                     "<p>Back to " + ItemLink(item.id) + "</p>\n" + PageLinks(item.id, pages, p) +
                     AnswersTable(answers, first, kAnswersPerPage) + PageLinks(item.id, pages, p) + PageEnd()});
        }
    } else {
        html += "<p class=\"note\">No entry point answers this item, so it has no answers of its own; the "
                "library reads it while answering the items that link to it.</p>\n";
    }
    files.push_back({ItemPageName(item.id), html + PageEnd()});
    for (ReportFile& page : answerPages) files.push_back(std::move(page));
    return true;
}

}  // namespace hvldb
