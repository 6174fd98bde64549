// report_answers.cpp - answers as HTML tables.
#include "report_answers.h"

#include <set>
#include <sstream>

#include "printable_text.h"
#include "report_html.h"
#include "result_names.h"
#include "value_text.h"

namespace hvldb {
namespace {

std::string ChoicesTable(const std::vector<ChoiceEntry>& choices) {
    // There is one header cell for each of the five cells a row gets below.
    std::string html = "<table class=\"entries\"><tr><th>value</th><th>label</th><th>detail</th><th>flag</th>"
                       "<th>default</th></tr>";
    for (const ChoiceEntry& entry : choices) {
        // A row whose entry marks the default gets the "default" class.
        html += entry.defaultMark != 0 ? "<tr class=\"default\">" : "<tr>";
        // Each field is widened to int64_t, so one loop prints all four fields whatever their
        // width.
        for (const int64_t word : {int64_t{entry.value}, int64_t{entry.label}, int64_t{entry.detail},
                                   int64_t{entry.flag}}) {
            html += "<td class=\"num\">" + std::to_string(word) + "</td>";
        }
        // The default column shows the mark's number, prefixed with "* " when it is nonzero.
        html += "<td class=\"num\">" + std::string(entry.defaultMark != 0 ? "* " : "") +
                std::to_string(entry.defaultMark) + "</td></tr>";
    }
    return html + "</table>";
}

}  // namespace

std::string CommandsBlock(const DecodedValue& value) {
    std::ostringstream text;
    // The value's text goes through the same PrintValue used for text output, then is escaped
    // before it enters the pre block.
    PrintValue(text, value, "");
    return "<pre>" + HtmlEscape(text.str()) + "</pre>";
}

std::string ValueCell(const SweptAnswer& swept) {
    // A non-OK answer gets an empty value cell; the result column shows why.
    if (swept.answer.result != RESULT_OK) return "<td class=\"value\"></td>";
    const DecodedValue& value = swept.value;
    switch (value.shape) {
        case AnswerShape::Choices:
            return "<td class=\"value\">" + ChoicesTable(value.choices) + "</td>";
        case AnswerShape::Bytes: {
            std::string names;
            for (const CommandPiece& piece : value.commands) {
                // This joins the command pieces' names, with unnamed pieces shown as "raw". For
                // example, pieces "init", "" and "reset" give "init, raw, reset".
                names += (names.empty() ? "" : ", ") + (piece.name.empty() ? std::string("raw") : piece.name);
            }
            return "<td class=\"value\">" + HtmlEscape(swept.summary) + "<br><span class=\"note\">" +
                   HtmlEscape(names) + "</span></td>";
        }
        default:
            return "<td class=\"value\">" + HtmlEscape(swept.summary) + "</td>";
    }
}

AnswerColumns AnswerColumnsOf(const std::vector<SweptAnswer>& answers) {
    // Sets gather every setting and string index any answer uses, sorted and without repeats.
    // Every row then gets the same columns.
    std::set<uint32_t> settings;
    std::set<uint32_t> strings;
    for (const SweptAnswer& swept : answers) {
        for (const auto& [index, value] : swept.assignment.settings) settings.insert(index);
        for (const auto& [index, text] : swept.assignment.strings) strings.insert(index);
    }
    return {{settings.begin(), settings.end()}, {strings.begin(), strings.end()}};
}

std::string AnswersTable(const std::vector<SweptAnswer>& answers, const AnswerColumns& columns, std::size_t first,
                         std::size_t count) {
    const std::vector<uint32_t>& settings = columns.settings;
    const std::vector<uint32_t>& strings = columns.strings;
    std::string html = "<table class=\"answers\">\n<tr><th>#</th>";
    for (const uint32_t index : settings) html += "<th>s" + std::to_string(index) + "</th>";
    for (const uint32_t index : strings) html += "<th>t" + std::to_string(index) + "</th>";
    html += "<th>result</th><th>size</th><th>value</th></tr>\n";
    // Rows first through first + count - 1 are shown, clipped to the answers held. The number
    // column is at + 1, so a page with first = 50 starts at 51.
    for (std::size_t at = first; at < answers.size() && at < first + count; ++at) {
        const SweptAnswer& swept = answers[at];
        html += "<tr><td class=\"num\">" + std::to_string(at + 1) + "</td>";
        for (const uint32_t index : settings) {
            const auto found = swept.assignment.settings.find(index);
            // A setting the assignment leaves out gets an empty "unset" cell, not a zero.
            html += found == swept.assignment.settings.end() ? std::string("<td class=\"unset\"></td>")
                                                             : "<td class=\"num\">" + std::to_string(found->second) + "</td>";
        }
        for (const uint32_t index : strings) {
            const auto found = swept.assignment.strings.find(index);
            html += found == swept.assignment.strings.end() ? std::string("<td class=\"unset\"></td>")
                                                            : "<td>" + HtmlEscape(QuoteText(found->second)) + "</td>";
        }
        const bool ok = swept.answer.result == RESULT_OK;
        // Only an OK answer shows its size. Any other result also gets the "result-other" class.
        html += std::string("<td") + (ok ? "" : " class=\"result-other\"") + ">" + ResultName(swept.answer.result) +
                "</td><td class=\"num\">" + (ok ? std::to_string(swept.answer.size) : std::string()) + "</td>" +
                ValueCell(swept) + "</tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace hvldb
