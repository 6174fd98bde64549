// report_html.h - the pieces every page of the HTML report shares: escaping,
// the page frame with its inline style, file names and links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hvldb {

// text with &, <, >, " and ' escaped, for element content and attributes.
std::string HtmlEscape(std::string_view text);

// The start of a page up to its heading, with the style inline and the
// links to the other tables; title is plain text.
std::string PageStart(const std::string& title);

std::string PageEnd();

// Each value shown, separated by spaces; "" for none.
template <typename Set, typename Show>
std::string Joined(const Set& values, Show show) {
    std::string text;
    for (const auto& value : values) text += (text.empty() ? "" : " ") + show(value);
    return text;
}

// "item-0x1008.html"; page > 1 adds the answers page number.
std::string ItemPageName(uint16_t id, uint32_t page = 1);

// <a href="item-0x1008.html">0x1008</a>
std::string ItemLink(uint16_t id);

// An SVG document as an element to place inside a page: the XML prolog and
// document type dropped.
std::string InlineSvg(const std::string& document);

// The static pages, by file name.
inline constexpr const char* kIndexPage = "index.html";
inline constexpr const char* kChoiceListsPage = "choice-lists.html";
inline constexpr const char* kBundlesPage = "bundles.html";
inline constexpr const char* kLayoutPage = "layout.html";
inline constexpr const char* kCheckPage = "check.html";
inline constexpr const char* kFindingsPage = "findings.html";
inline constexpr const char* kSettingsPage = "settings.html";

}  // namespace hvldb
