// report_settings.cpp - the settings page: what the trees test, and the codes
// the model names with what the paper table holds for them.
#include <string>

#include "item_descriptions.h"
#include "report_html.h"
#include "report_pages.h"
#include "setting_values.h"

namespace hvldb {
namespace {

// The setting whose codes the paper table gives sizes for.
constexpr uint16_t kPaperCodeSetting = 28;

// Numbers first, then the other texts, all joined by ", "; tested values 1 and 4 give "1, 4".
std::string ValuesText(const TestedValues& tested) {
    std::string text;
    for (const int32_t value : tested.values) text += (text.empty() ? "" : ", ") + std::to_string(value);
    for (const std::string& other : tested.other) text += (text.empty() ? "" : ", ") + other;
    return text;
}

// "210.00 x 297.00 mm" from hundredths of a millimetre.
std::string SizeText(const std::array<int32_t, 2>& size) {
    // 21000 hundredths give "210" and the fraction "0", which is padded to "210.00"; 29705 gives
    // "297.05".
    const auto mm = [](int32_t hundredths) {
        const std::string fraction = std::to_string(hundredths % 100);
        return std::to_string(hundredths / 100) + "." + (fraction.size() == 1 ? "0" : "") + fraction;
    };
    return mm(size[0]) + " x " + mm(size[1]) + " mm";
}

std::string CodesTable(const hvl::DatabaseImage& image, const hvl::imagegen::SettingDescriptionEntry& setting) {
    // Only the paper code setting gets the two size columns. Each code's size is looked up in the
    // paper table, and a code with no size there gets a dash and a note.
    const bool sized = setting.setting == kPaperCodeSetting;
    std::string html = "<table>\n<tr><th>value</th><th>name</th>" +
                       std::string(sized ? "<th>width, length (0.01 mm)</th><th>size</th>" : "") + "</tr>\n";
    for (const auto& code : setting.codes) {
        html += "<tr><td class=\"num\">" + std::to_string(code.value) + "</td><td>" + HtmlEscape(code.name) + "</td>";
        if (sized) {
            const auto size = PaperSize(image, code.value);
            html += size ? "<td class=\"num\">" + std::to_string((*size)[0]) + ", " + std::to_string((*size)[1]) +
                               "</td><td>" + SizeText(*size) + "</td>"
                         : std::string("<td>-</td><td>no size in the paper table</td>");
        }
        html += "</tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace

// The first table follows the order of TestedSettingValues. The sections after it follow the
// built-in descriptions, so each described setting gets a heading with the anchor "#s" + its
// number.
void AddSettingsPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image) {
    std::string html = PageStart("Settings");
    html += "<p>The settings the decision trees test, with the values their cases and guards test. A setting "
            "means what the calling component makes it mean; the model names only what it establishes, and "
            "calls every other setting by its index.</p>\n<table>\n<tr><th>setting</th><th>description</th>"
            "<th>values tested</th></tr>\n";
    for (const auto& [setting, tested] : TestedSettingValues(image)) {
        // A setting is linked to its section only when the image describes it; any other setting
        // is named by its index.
        const auto* described = SettingDescriptionOf(image, static_cast<uint16_t>(setting));
        const std::string name = described != nullptr ? "<a href=\"#s" + std::to_string(setting) + "\">" +
                                                            HtmlEscape(described->text) + "</a>"
                                                      : "setting " + std::to_string(setting);
        html += "<tr><td>s" + std::to_string(setting) + "</td><td>" + name + "</td><td>" +
                HtmlEscape(ValuesText(tested)) + "</td></tr>\n";
    }
    html += "</table>\n";
    for (const auto& setting : hvl::imagegen::BuiltinSettingDescriptions()) {
        // A built-in description the image does not hold gets no section, so no heading appears
        // that the first table could not have linked to.
        if (SettingDescriptionOf(image, setting.setting) == nullptr) continue;
        html += "<h2 id=\"s" + std::to_string(setting.setting) + "\">Setting " + std::to_string(setting.setting) +
                ": " + HtmlEscape(setting.text) + "</h2>\n" +
                (setting.codes.empty() ? std::string() : CodesTable(image, setting));
    }
    files.push_back({kSettingsPage, html + PageEnd()});
}

}  // namespace hvldb
