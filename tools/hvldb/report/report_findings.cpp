// report_findings.cpp - the report's page of what `hvldb lint` finds.
#include <string>

#include "accepted_findings.h"
#include "model_lines.h"
#include "image/builtin_image.h"
#include "lint.h"
#include "report_html.h"
#include "report_pages.h"

namespace hvldb {

void AddFindingsPage(std::vector<ReportFile>& files, const std::vector<Finding>& findings) {
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    // locate turns a finding into the model line that made its node.
    const ModelLineLocator locate = BuiltinModelLines(image);
    std::string unused;
    // If the accepted list fails to parse, the set is left empty and every finding reads "not
    // accepted". The parse message goes to unused and is not shown.
    const AcceptedFindings accepted =
        ParseAcceptedFindings(BuiltinAcceptedFindingsText(), &unused).value_or(AcceptedFindings{});
    std::string html = PageStart("Findings");
    html += "<p>What <code>hvldb lint</code> finds in the model: cases never taken, values no choice list "
            "offers, defaults outside their lists, what no request reaches. Each finding names the model line "
            "that made the node at fault; those the model's maintainers keep carry their reason.</p>\n";
    if (findings.empty()) html += "<p id=\"no-findings\">No findings.</p>\n";
    // Sections follow the order of LintRules, and each section takes from findings only those that
    // carry that rule's name.
    for (const LintRule& rule : LintRules()) {
        std::string rows;
        for (const Finding& finding : findings) {
            if (finding.rule != rule.name) continue;
            // An accepted finding is matched by its FindingKey, and the reason kept for it fills
            // the last column.
            const auto reason = accepted.find(FindingKey(finding));
            rows += "<tr><td>" + HtmlEscape(FindingWhere(finding, locate)) +
                    "</td><td>" + ItemLink(finding.item) + "</td><td>" + HtmlEscape(finding.found) + "</td><td>" +
                    HtmlEscape(finding.expected) + "</td><td>" +
                    (reason != accepted.end() ? HtmlEscape(reason->second) : std::string("not accepted")) +
                    "</td></tr>\n";
        }
        // A rule with no findings gets no heading, so the page shows only the rules that found
        // something.
        if (rows.empty()) continue;
        html += "<h2 id=\"" + std::string(rule.name) + "\">" + rule.name + "</h2>\n<p>" + HtmlEscape(rule.looksFor) +
                ".</p>\n<table><tr><th>model line</th><th>item</th><th>found</th><th>expected</th>"
                "<th>accepted</th></tr>\n" + rows + "</table>\n";
    }
    files.push_back({kFindingsPage, html + PageEnd()});
}

}  // namespace hvldb
