// report_html.cpp - the shared pieces of the report's pages.
#include "report_html.h"

#include "partitions.h"

namespace hvldb {
namespace {

// Inline, so that a page opens from the file system with nothing else.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1em 2em; color: #222; }
nav { margin-bottom: 1em; padding-bottom: .5em; border-bottom: 1px solid #ccc; }
nav a { margin-right: 1.2em; }
table { border-collapse: collapse; margin: .5em 0 1.5em; }
th, td { border: 1px solid #ccc; padding: 2px 6px; text-align: left; vertical-align: top; }
th { background: #eef2f7; position: sticky; top: 0; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
td.unset { color: #aaa; }
code, pre, td.value { font-family: monospace; }
td.value { max-width: 60em; overflow-wrap: anywhere; }
table.entries { margin: 0; }
table.entries td, table.entries th { border-color: #ddd; padding: 0 4px; }
tr.default td { font-weight: bold; }
.result-other { color: #a33; }
.tree { overflow: auto; border: 1px solid #ddd; padding: .5em; max-height: 80vh; }
.note { color: #555; }
dl.facts dt { font-weight: bold; float: left; clear: left; width: 11em; }
dl.facts dd { margin-left: 12em; margin-bottom: .2em; }
)";

}  // namespace

// Works byte by byte: bytes outside the five listed, multibyte UTF-8 included, are copied
// unchanged. The reserve covers only the unescaped length.
std::string HtmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

std::string PageStart(const std::string& title) {
    // The title is escaped in both the title element and the heading. The nav links come in a
    // fixed order, the same on every page.
    return std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           HtmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<nav><a href=\"" +
           kIndexPage + "\">All items</a><a href=\"" + kChoiceListsPage + "\">Static choice lists</a><a href=\"" +
           kBundlesPage + "\">Bundles</a><a href=\"" + kLayoutPage + "\">Layout table</a><a href=\"" + kCheckPage +
           "\">Image check</a><a href=\"" + kFindingsPage + "\">Findings</a></nav>\n<h1>" + HtmlEscape(title) + "</h1>\n";
}

std::string PageEnd() { return "</body>\n</html>\n"; }

// Page 0 or 1 gives the item's own page. Page 3 of item 0x1008 gives "item-" + HexId(0x1008) +
// "-answers-3.html".
std::string ItemPageName(uint16_t id, uint32_t page) {
    return "item-" + HexId(id) + (page > 1 ? "-answers-" + std::to_string(page) : std::string()) + ".html";
}

std::string ItemLink(uint16_t id) { return "<a href=\"" + ItemPageName(id) + "\">" + HexId(id) + "</a>"; }

std::string InlineSvg(const std::string& document) {
    // Everything before the first "<svg" is dropped. Without one the result is empty, and the page
    // then shows an empty tree box.
    const std::size_t at = document.find("<svg");
    return at == std::string::npos ? std::string() : document.substr(at);
}

}  // namespace hvldb
