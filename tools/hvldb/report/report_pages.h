// report_pages.h - the pages of the HTML report on the built-in image: an
// index of the items, a page per item, the static choice lists, bundles and
// layout table, and the image check. Pages are made in memory, by file name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graph_render.h"
#include "image/database_image.h"
#include "item_trees.h"
#include "lint_finding.h"
#include "sweep_answers.h"

namespace hvldb {

// A file of the report: its name in the report's directory and its content.
struct ReportFile {
    std::string name;
    std::string content;
};

// What the index says of an item.
struct ReportItem {
    uint16_t id = 0;
    std::string partition;          // "root" ... "sm", or "internal"
    std::string answeredBy;         // how the library answers it, one phrase
    std::string description;        // what the model says it is, with its form; empty for none
    std::set<uint8_t> leafKinds;
    std::set<uint32_t> settings;    // setting indices its answer depends on
    std::set<uint32_t> strings;     // string argument indices
    std::set<std::string> other;    // "printer data N", "country"
    std::vector<std::pair<std::string, uint16_t>> links;  // (what the other item is to this one, its id)
    std::optional<ItemTrees> trees;
    std::optional<SweepItem> sweep;  // public items: what the sweep asks
    std::size_t answerCount = 0;     // filled in when its page is made
};

// Every item of the index and every public item the side tables answer, by id.
std::vector<ReportItem> ReportItems(const hvl::DatabaseImage& image);

// The item's page (its facts, tree, table data and the answers of the
// sweep, paginated) and its tree as a standalone SVG; sets answerCount.
// False with *error set when a tree cannot be drawn.
bool AddItemPages(std::vector<ReportFile>& files, const hvl::DatabaseImage& image, ReportItem& item,
                  const std::map<uint32_t, std::string>& findings,
                  GraphRenderer& renderer, std::string* error);

void AddIndexPage(std::vector<ReportFile>& files, const std::vector<ReportItem>& items);
void AddChoiceListsPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image,
                        const std::vector<ReportItem>& items);
void AddBundlesPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image,
                    const std::vector<ReportItem>& items);
// The layout table's key rows and its four record arrays, each row linked
// to its records on the same page.
std::string LayoutTables(const hvl::DatabaseImage& image);
void AddLayoutPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image);
void AddCheckPage(std::vector<ReportFile>& files);
// The settings the image tests, with the values tested, and the codes the
// model names (setting 28's with the sizes of the paper table).
void AddSettingsPage(std::vector<ReportFile>& files, const hvl::DatabaseImage& image);
// What `hvldb lint` finds in the built-in model, by rule, each finding at its
// model line and linked to its item's page.
void AddFindingsPage(std::vector<ReportFile>& files, const std::vector<Finding>& findings);

// Rows of the answers table per file: the first page holds the first rows,
// each further file as many.
constexpr std::size_t kAnswersPerPage = 1000;

}  // namespace hvldb
