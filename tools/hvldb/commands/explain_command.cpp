// explain_command.cpp - `hvldb explain`.
#include "explain_command.h"

#include <charconv>

#include "drv/drv_bundle.h"
#include "image/image_graph.h"
#include "image/builtin_image.h"
#include "explain_drawing.h"
#include "image_nodes.h"
#include "item_catalog.h"
#include "item_descriptions.h"
#include "item_trees.h"
#include "partitions.h"
#include "printable_text.h"
#include "result_names.h"
#include "tree_printer.h"

namespace hvldb {
namespace {

// Bundles gather the first fragment below each member node.
bool ExplainBundle(std::ostream& out, const hvl::DatabaseImage& image, uint16_t id, bool everything) {
    // A result equal to bundleCount marks that no bundle has this id.
    const uint32_t b = hvl::FindBundle(image.bundles, id);
    if (b == image.bundles.bundleCount) return false;
    const hvl::BundleMembers members = hvl::MembersOf(image.bundles, b);
    out << HexId(id) << ": bundle of " << members.length << " member" << (members.length == 1 ? "" : "s")
        << "; each yields the first fragment (" << HexId(hvl::kFragmentItem)
        << ") found below it, joined in member order\n";
    for (uint32_t m = 0; m < members.length; ++m) {
        // length is the member count the bundle declares and held the number of roots stored; with
        // length 5 and held 3, members 3 and 4 are reported rather than read.
        if (m >= members.held) {
            out << "member " << m << ": outside the member table\n";
            continue;
        }
        out << "member " << m << ":\n";
        PrintTree(out, image, members.roots[m], {hvl::kFragmentItem, everything});
    }
    return true;
}

bool ExplainStaticList(std::ostream& out, const hvl::DatabaseImage& image, uint16_t id) {
    const auto setting = StaticListSettingOf(id);
    const hvl::ChoiceListTable& lists = image.choiceLists;
    // Only an item with a static-list setting and an image that carries a setting index table can
    // be shown here.
    if (!setting || lists.settingIndex == nullptr) return false;
    for (uint32_t l = 0; l < lists.listCount; ++l) {
        // The first list bound to the setting is printed and the rest are ignored.
        if (lists.settingIndex[l] != *setting) continue;
        out << HexId(id) << ": the static choice list of s" << *setting << " (value -> label):\n";
        for (uint32_t i = 0; i < lists.length[l]; ++i) {
            const auto at = static_cast<uint32_t>(lists.start[l]) + i;
            // Stops at the end of the value pool: a list starting at 10 with length 4 in a pool of
            // 12 values shows only values 10 and 11.
            if (at >= lists.valueCount) break;
            out << "  " << lists.values[at] << " -> " << lists.labels[at] << '\n';
        }
        // A pair of 0 means the item has none.
        if (const uint16_t pair = DefaultPairOf(id)) out << "default pair: " << HexId(pair) << '\n';
        return true;
    }
    return false;
}

// The outline below one node of the item's trees (--node).
int ExplainSubtree(const ExplainOptions& options, const hvl::DatabaseImage& image, uint16_t id, std::ostream& out,
                   std::ostream& err) {
    const auto trees = ItemTreesOf(image, id);
    if (!trees) {
        err << "hvldb explain: --node needs a decision tree, and " << HexId(id) << " has none (see 'hvldb items')\n";
        return kExitNoAnswer;
    }
    int code = kExitOk;
    // ExplainedTrees prints its own message and sets code when it returns nothing.
    const auto subtree = ExplainedTrees(options, image, id, *trees, err, &code);
    if (!subtree) return code;
    out << subtree->title << '\n';
    // Only the first start of the subtree is printed, below the node it begins at.
    PrintTree(out, image, subtree->starts[0].node, {subtree->starts[0].key, options.everything});
    return kExitOk;
}

}  // namespace

std::optional<ItemTrees> ExplainedTrees(const ExplainOptions& options, const hvl::DatabaseImage& image, uint16_t id,
                                        ItemTrees trees, std::ostream& err, int* exitCode) {
    if (options.node.empty()) return trees;
    uint32_t node = 0;
    const char* end = options.node.data() + options.node.size();
    // The whole text must be a decimal number: "", "12a", "-1" and values beyond uint32_t are all
    // rejected.
    const auto [at, error] = std::from_chars(options.node.data(), end, node);
    if (error != std::errc{} || at != end) {
        err << "hvldb explain: malformed node index '" << PrintableText(options.node)
            << "' (expected a decimal number, as in [1535])\n";
        *exitCode = kExitUsage;
        return std::nullopt;
    }
    // A parsed node outside every tree gives no subtree and kExitNoAnswer; on success *exitCode is
    // left as it was.
    auto subtree = SubtreeOf(image, trees, node);
    if (!subtree) {
        err << "hvldb explain: node " << node << " lies in no tree of " << HexId(id) << '\n';
        *exitCode = kExitNoAnswer;
    }
    return subtree;
}

int RunExplainCommand(const ExplainOptions& options, std::ostream& out, std::ostream& err) {
    // Every format other than "text" is handed to the drawing code.
    if (options.format != "text") return RunExplainDrawing(options, out, err);
    // The drawing-only flags are refused before the item is even parsed.
    if (options.only || options.highlight || options.full) {
        err << "hvldb explain: --only, --highlight and --full apply to the drawings (--format svg or dot)\n";
        return kExitUsage;
    }
    const auto id = ParseItemId(options.item);
    if (!id) {
        err << "hvldb explain: " << MalformedItemId(options.item) << '\n';
        return kExitUsage;
    }
    const hvl::DatabaseImage& image = hvl::BuiltinImage();
    // With --node only the subtree is printed, without the description or the other kinds of item.
    if (!options.node.empty()) return ExplainSubtree(options, image, *id, out, err);
    // A description is printed whenever one exists, before the lookups below, so it can come
    // before the not-in-database message.
    if (const auto* description = DescriptionOf(image, *id)) {
        out << HexId(*id) << ": " << description->text << " (" << hvl::imagegen::AnswerName(description->form) << ")\n";
    }
    ItemSummary summary;
    if (SummarizeItem(image, *id, &summary)) {
        out << HexId(*id) << " (" << summary.partition << "), root node " << summary.root << '\n';
        PrintTree(out, image, summary.root, {*id, options.everything});
        // The pair hint is shown only for items with a partition that the driver answers from a
        // database list.
        if (const uint16_t pair = DefaultPairOf(*id); pair != 0 && PartitionOf(*id) != nullptr &&
                                                      hvl::DrvRouteOf(*id) == hvl::DrvRoute::DatabaseList) {
            out << "default pair: " << HexId(pair) << " (hvldb explain " << HexId(pair) << ")\n";
        }
        return kExitOk;
    }
    // The fallbacks are tried in order: a bundle (only for bundle items), a static choice list for
    // any id, then the layout block.
    if (hvl::DrvRouteOf(*id) == hvl::DrvRoute::Bundle && ExplainBundle(out, image, *id, options.everything)) return kExitOk;
    if (ExplainStaticList(out, image, *id)) return kExitOk;
    if (hvl::DrvRouteOf(*id) == hvl::DrvRoute::Layout) {
        // For the layout only the key row count is shown; its records are reached through query
        // drv.
        out << HexId(*id) << ": the layout block, looked up in " << image.layout.keyCount
            << " key rows by s4, s9, s5, s8, s6 and s81 (hvldb query drv " << HexId(*id) << " ...)\n";
        return kExitOk;
    }
    err << "hvldb explain: item " << HexId(*id) << " is not in the database (see 'hvldb items')\n";
    return kExitNoAnswer;
}

}  // namespace hvldb
