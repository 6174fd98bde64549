// explain_command.h - `hvldb explain`: an item's decision tree.
#pragma once

#include <ostream>
#include <string>
#include <optional>
#include <vector>

#include "image/database_image.h"
#include "item_trees.h"

namespace hvldb {

struct ExplainOptions {
    std::string item;
    bool everything = false;
    std::string format = "text";       // text, svg or dot
    bool only = false;                 // drawings: leave out what holds no leaf of the item
    bool highlight = false;            // drawings: mark the walk of the request below
    bool full = false;                 // drawings: the whole tree, never its overview
    std::string node;                  // a node index: only the subtree below it
    std::vector<std::string> settings; // INDEX=VALUE, as `hvldb query` takes them
    std::vector<std::string> strings;  // INDEX=TEXT
    std::optional<uint32_t> settingCount;  // --settings-count, as `hvldb query` takes it
};

// With --node, the subtree below that node of the item's trees; without,
// the trees themselves. Nothing, with the message written to err and
// *exitCode set, when the index is malformed (2) or no walk of the trees
// reaches it (1).
std::optional<ItemTrees> ExplainedTrees(const ExplainOptions& options, const hvl::DatabaseImage& image, uint16_t id,
                                        ItemTrees trees, std::ostream& err, int* exitCode);

int RunExplainCommand(const ExplainOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hvldb
