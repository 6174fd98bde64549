// report_tables.cpp - the report's index and the pages of the side tables:
// static choice lists, bundles, the layout table and the image check.
#include <iterator>
#include <set>
#include <sstream>

#include "drv/drv_bundle.h"
#include "drv/drv_layout_record.h"
#include "drv/drv_routes.h"
#include "image/builtin_image.h"
#include "image/image_graph.h"
#include "partitions.h"
#include "report_html.h"
#include "report_pages.h"
#include "verification_text.h"
#include "verifier/image_verifier.h"

namespace hvldb {
namespace {

// Wraps already-built HTML in a table cell and adds the optional class attribute. The text goes in
// unescaped, so callers pass plain text through HtmlEscape first.
std::string Cell(const std::string& html, const char* cls = nullptr) {
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + html + "</td>";
}

// A layout record's bytes as little-endian 16-bit words.
std::string RecordWords(const uint8_t* records, uint32_t count, uint32_t size, uint32_t index) {
    // A null array or an index at or past count gives this phrase instead of numbers, so a key row
    // that names a record outside the array still renders.
    if (records == nullptr || index >= count) return "outside its array";
    std::string words;
    // The cast to size_t makes the offset multiply in the wider type, so a large index times size
    // does not wrap at 32 bits.
    const uint8_t* record = records + static_cast<std::size_t>(index) * size;
    // Pairs bytes from the record's start, low byte first. Bytes 0x34 0x12 give 4660. The
    // condition at + 1 < size drops an odd last byte: a size of 5 yields two words.
    for (uint32_t at = 0; at + 1 < size; at += 2) {
        words += (at ? " " : "") + std::to_string(record[at] | (record[at + 1] << 8));
    }
    return words;
}

// Builds the link to a record row of the layout page. The anchor lowercases the slot letter by
// offset, so name must be an uppercase ASCII letter. Slot 'B' with index 3 gives "#record-b-3",
// which matches the row id LayoutTables writes.
std::string RecordLink(char name, uint32_t index) {
    const std::string anchor = std::string("record-") + static_cast<char>(name - 'A' + 'a') + "-" + std::to_string(index);
    return "<a href=\"#" + anchor + "\">" + std::to_string(index) + "</a>";
}

std::string LayoutItemLink() {
    // The first route row marked Layout is the item that answers from the layout block. If no row
    // has that route, the text "no item" stands in the sentence.
    for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
        if (row.route == hvl::DrvRoute::Layout) return ItemLink(row.id);
    }
    return "no item";
}

}  // namespace

// Builds the index page. Items with sweep set are counted as answered by the public entry points,
// and all others as internal. The page has one table row per item, and the "item-<hex id>" row id
// lets other pages link into the table.
void AddIndexPage(std::vector<ReportFile>& files, const std::vector<ReportItem>& items) {
    std::string html = PageStart("VRX-708KT model database: every item");
    std::size_t publicCount = 0;
    for (const ReportItem& item : items) publicCount += item.sweep ? 1u : 0u;
    html += "<p>" + std::to_string(items.size()) + " items: " + std::to_string(publicCount) +
            " answered by the public entry points and " + std::to_string(items.size() - publicCount) +
            " internal ones the library reads on the way. Each page draws the item's decision tree and lists "
            "its answers under every combination of arguments the sweep tries. The <a href=\"" + kCheckPage +
            "\">image check</a> gives the verifier's figures.</p>\n";
    html += "<p>The <a href=\"" + std::string(kSettingsPage) + "\">settings</a> the trees test, and the codes the "
            "model names.</p>\n";
    html += "<table>\n<tr><th>item</th><th>description</th><th>partition</th><th>answered by</th><th>leaf kinds</th>"
            "<th>settings read</th><th>strings read</th><th>related items</th><th>answers</th></tr>\n";
    for (const ReportItem& item : items) {
        std::string links;
        // Each role and its linked item end with <br>, so every related item sits on its own line
        // in the cell.
        for (const auto& [role, other] : item.links) links += HtmlEscape(role) + " " + ItemLink(other) + "<br>";
        // The settings read, written "s<n>", come first. The item's other read names follow after
        // them, space-separated and escaped.
        std::string reads = Joined(item.settings, [](uint32_t s) { return "s" + std::to_string(s); });
        for (const std::string& other : item.other) reads += (reads.empty() ? "" : " ") + HtmlEscape(other);
        html += "<tr id=\"item-" + HexId(item.id) + "\">" + Cell(ItemLink(item.id)) + Cell(HtmlEscape(item.description)) +
                Cell(HtmlEscape(item.partition)) +
                Cell(HtmlEscape(item.answeredBy)) +
                Cell(Joined(item.leafKinds, [](uint8_t k) { return hvl::KindText(k); })) + Cell(reads) +
                Cell(Joined(item.strings, [](uint32_t s) { return "t" + std::to_string(s); })) + Cell(links) +
                Cell(item.sweep ? std::to_string(item.answerCount) : std::string("-"), "num") + "</tr>\n";
    }
    files.push_back({kIndexPage, html + "</table>\n" + PageEnd()});
}

// Builds the page of static choice lists. Every item id goes into a set first, so routed ids the
// image has no tree for can be left out of the "Used by" line.
void AddChoiceListsPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image,
                        const std::vector<ReportItem>& items) {
    std::set<uint16_t> listed;
    for (const ReportItem& item : items) listed.insert(item.id);
    std::string html = PageStart("Static choice lists");
    const hvl::ChoiceListTable& lists = image.choiceLists;
    html += "<p>" + std::to_string(lists.listCount) +
            " lists, each of the choices of one setting with their label numbers, in stored order.</p>\n";
    // A null settingIndex means the image holds no lists, and the loop writes no sections.
    for (uint32_t l = 0; lists.settingIndex != nullptr && l < lists.listCount; ++l) {
        const uint16_t setting = lists.settingIndex[l];
        html += "<h2 id=\"list-s" + std::to_string(setting) + "\">s" + std::to_string(setting) + "</h2>\n<p>Used by";
        std::string users;
        for (const hvl::DrvRouteRow& row : hvl::kDrvRoutes) {
            // A routed id the image holds no tree for answers nothing.
            if (!listed.contains(row.id)) continue;
            // The else-if means a row whose value setting and label list both name this setting is
            // listed once, as "values and labels".
            if (row.valueSetting == setting) users += " " + ItemLink(row.id) + " (values and labels)";
            else if (row.labelList == setting) users += " " + ItemLink(row.id) + " (labels)";
        }
        html += (users.empty() ? std::string(" no item") : users) + ".</p>\n<table><tr><th>value</th><th>label</th></tr>\n";
        // The entries of list l are the length[l] slots starting at start[l] in the shared values
        // and labels arrays. A negative start, or a slot at or past valueCount, ends the table at
        // that point.
        for (uint32_t i = 0; i < lists.length[l]; ++i) {
            const auto at = static_cast<uint32_t>(lists.start[l]) + i;
            if (lists.start[l] < 0 || at >= lists.valueCount) break;
            html += "<tr>" + Cell(std::to_string(lists.values[at]), "num") + Cell(std::to_string(lists.labels[at]), "num") +
                    "</tr>\n";
        }
        html += "</table>\n";
    }
    files.push_back({kChoiceListsPage, html + PageEnd()});
}

void AddBundlesPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image,
                    const std::vector<ReportItem>& items) {
    std::string html = PageStart("Bundles");
    const hvl::BundleTable& bundles = image.bundles;
    html += "<p>" + std::to_string(bundles.bundleCount) + " bundles. Each member is a tree walked for the first "
            "fragment (" + HexId(hvl::kFragmentItem) + ") below it; the answer joins the members' fragments in "
            "order. The item pages draw the members and decode each fragment.</p>\n"
            "<table><tr><th>bundle</th><th>members (node)</th><th>answers</th></tr>\n";
    // A null ids array means no bundles, and the table keeps only its header.
    for (uint32_t b = 0; bundles.ids != nullptr && b < bundles.bundleCount; ++b) {
        std::string members;
        // MembersOf gives the number of members held and each member's root node. Member m links
        // to the "member-m" anchor on the bundle item's own page.
        const hvl::BundleMembers held = hvl::MembersOf(bundles, b);
        for (uint32_t m = 0; m < held.held; ++m) {
            members += "<a href=\"" + ItemPageName(bundles.ids[b]) + "#member-" + std::to_string(m) + "\">" +
                       std::to_string(held.roots[m]) + "</a> ";
        }
        std::string answers = "-";
        // The answer count comes from the item with the bundle's id. A bundle with no such item
        // shows "-".
        for (const ReportItem& item : items) {
            if (item.id == bundles.ids[b]) answers = std::to_string(item.answerCount);
        }
        html += "<tr>" + Cell(ItemLink(bundles.ids[b])) + Cell(members) + Cell(answers, "num") + "</tr>\n";
    }
    files.push_back({kBundlesPage, html + "</table>\n" + PageEnd()});
}

// "s4, s9, ... and s81" in the order of a row's key fields.
std::string KeySettingsPhrase() {
    std::string phrase;
    const std::size_t count = std::size(hvl::kLayoutKeySettings);
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) phrase += k + 1 == count ? " and " : ", ";
        phrase += "s" + std::to_string(hvl::kLayoutKeySettings[k]);
    }
    return phrase;
}

// Renders the key-row table and then one record table per slot. The key table's columns are the
// key settings followed by the slot names. Each row lists its key field values and links to its
// four records. Record rows carry the ids that RecordLink points at.
std::string LayoutTables(const hvl::DatabaseImage& image) {
    const hvl::LayoutTable& layout = image.layout;
    std::string html = "<p>" + std::to_string(layout.keyCount) +
                       " key rows choose the four records of the layout block (" + LayoutItemLink() +
                       ") by settings " + KeySettingsPhrase() +
                       "; the first row that matches answers.</p>\n"
                       "<h2 id=\"keys\">Key rows</h2>\n<table><tr><th>row</th>";
    for (const uint32_t setting : hvl::kLayoutKeySettings) html += "<th>s" + std::to_string(setting) + "</th>";
    for (const hvl::LayoutRecordSlot& slot : hvl::kLayoutRecordSlots) html += std::string("<th>") + slot.name + "</th>";
    html += "</tr>\n";
    for (uint32_t r = 0; layout.keys != nullptr && r < layout.keyCount; ++r) {
        const hvl::LayoutKey& key = layout.keys[r];
        html += "<tr>" + Cell(std::to_string(r), "num");
        // LayoutKeyFields must give one value per entry of kLayoutKeySettings, or the row no
        // longer lines up under the header.
        for (const int16_t value : hvl::LayoutKeyFields(key)) html += Cell(std::to_string(value), "num");
        // The loop runs over exactly four slots, here and below, so kLayoutRecordSlots must hold
        // at least four entries.
        for (uint32_t slot = 0; slot < 4; ++slot) {
            html += Cell(RecordLink(hvl::kLayoutRecordSlots[slot].name, hvl::LayoutRecordNumber(key, slot)), "num");
        }
        html += "</tr>\n";
    }
    html += "</table>\n";
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const char name = hvl::kLayoutRecordSlots[slot].name;
        const uint32_t size = hvl::kLayoutRecordSlots[slot].size;
        const hvl::LayoutRecordArray array = hvl::LayoutRecordsOf(layout, slot);
        // The slot letter is lowercased the same way RecordLink does it. If the two ever differ,
        // the record links stop resolving.
        const std::string lower(1, static_cast<char>(name - 'A' + 'a'));
        html += "<h2 id=\"records-" + lower + "\">Records " + name + "</h2>\n<p>" + std::to_string(array.count) +
                " records of " + std::to_string(size) +
                " bytes, as 16-bit words.</p>\n<table><tr><th>record</th><th>words</th></tr>\n";
        for (uint32_t i = 0; i < array.count; ++i) {
            html += "<tr id=\"record-" + lower + "-" + std::to_string(i) + "\">" + Cell(std::to_string(i), "num") +
                    Cell(RecordWords(array.records, array.count, size, i), "value") + "</tr>\n";
        }
        html += "</table>\n";
    }
    return html;
}

void AddLayoutPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image) {
    files.push_back({kLayoutPage, PageStart("Layout table") + LayoutTables(image) + PageEnd()});
}

// Runs the verifier on the built-in image and captures what PrintVerification writes into two
// string streams. The figures are always shown. The error text is added only when the check fails.
void AddCheckPage(std::vector<ReportFile>& files) {
    std::ostringstream out;
    std::ostringstream err;
    const hvl::ImageVerification verification = hvl::VerifyImage(hvl::BuiltinImage());
    PrintVerification(verification, out, err);
    std::string html = PageStart("Image check");
    html += "<p>What <code>hvldb check</code> says of the built-in image: the verifier's figures and any "
            "broken invariant.</p>\n<pre id=\"figures\">" + HtmlEscape(out.str()) + "</pre>\n";
    if (!verification.Passed()) html += "<pre class=\"result-other\">" + HtmlEscape(err.str()) + "</pre>\n";
    files.push_back({kCheckPage, html + PageEnd()});
}

}  // namespace hvldb
