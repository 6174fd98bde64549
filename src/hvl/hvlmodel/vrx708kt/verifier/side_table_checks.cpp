// side_table_checks.cpp - the tables beside the node graph: their presence,
// the item index, the choice lists, the bundles and the layout records.
#include <array>
#include <map>
#include <set>
#include <utility>

#include "verifier/verifier_checks.h"

namespace hvl::verify {

bool CheckTables(VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    // A table is missing only when its pointer is null while its count is nonzero. A null table
    // with a count of 0 passes.
    const auto present = [&ctx](const void* table, uint32_t count, const char* name) {
        if (table == nullptr && count != 0) {
            Report(ctx, {kNoNode, std::string("table ") + name}, "no elements for count " + std::to_string(count),
                   "the table's elements");
        }
    };
    // These two failures return at once. The later checks index the node table and the item index
    // without testing for null or empty.
    if (image.nodes == nullptr || image.nodeCount == 0) {
        Report(ctx, {kNoNode, "table nodeTable"}, "no nodes", "at least node 0");
        return false;
    }
    if (image.itemIds == nullptr || image.itemRoots == nullptr || image.itemCount == 0) {
        Report(ctx, {kNoNode, "table itemIdTable/itemRootTable"}, "an empty item index", "at least one item");
        return false;
    }
    present(image.int32Pool, image.int32Count, "int32Pool");
    present(image.int16Pool, image.int16Count, "int16Pool");
    present(image.bytePool, image.byteCount, "bytePool");
    present(image.stringPool, image.stringCount, "stringPool");
    const ChoiceListTable& c = image.choiceLists;
    present(c.settingIndex, c.listCount, "choiceSettingIndex");
    present(c.length, c.listCount, "choiceListLength");
    present(c.start, c.listCount, "choiceListStart");
    present(c.values, c.valueCount, "choiceValues");
    present(c.labels, c.valueCount, "choiceLabels");
    const BundleTable& b = image.bundles;
    present(b.ids, b.bundleCount, "bundleIds");
    present(b.length, b.bundleCount, "bundleLength");
    present(b.start, b.bundleCount, "bundleStart");
    present(b.members, b.memberCount, "bundleMembers");
    const LayoutTable& l = image.layout;
    present(l.keys, l.keyCount, "layoutKeys");
    present(l.recordsA, l.recordACount, "layoutRecordsA");
    present(l.recordsB, l.recordBCount, "layoutRecordsB");
    present(l.recordsC, l.recordCCount, "layoutRecordsC");
    present(l.recordsD, l.recordDCount, "layoutRecordsD");
    // This counts every problem already held in ctx.out, not only those found here. A problem
    // reported before this call also makes the result false.
    return ctx.out.problems.empty();
}

void CheckItemIndex(VerifierContext& ctx) {
    const DatabaseImage& image = ctx.image;
    // Maps each id to the first entry that held it, so a repeat can name that earlier entry.
    std::map<uint16_t, uint32_t> seen;
    for (uint32_t i = 0; i < image.itemCount; ++i) {
        const uint16_t id = image.itemIds[i];
        const ProblemSite entry{kNoNode, "item index entry " + std::to_string(i) + " (item " + Hex(id) + ")"};
        // Id 0 is reported, but the entry is still checked for duplicates and for its root.
        if (id == 0) Report(ctx, entry, "item id 0", "a nonzero id (leaf key 0 means no item)");
        // For example, ids {5, 7, 5}: emplace fails at entry 2, and the message names entry 0.
        // Checking goes on with the root.
        if (!seen.emplace(id, i).second) {
            Report(ctx, entry, "the id already at entry " + std::to_string(seen[id]), "unique item ids");
        }
        const uint32_t root = image.itemRoots[i];
        if (!InNodes(ctx, root)) {
            Report(ctx, entry, "root node " + std::to_string(root), "a node" + BelowNodeCount(ctx));
        } else if (!StartsAWalk(KindAt(ctx, root))) {
            // A case, Guard or MaskSpec is met only through the node that
            // scans it; walked directly, a case would be taken as a run.
            Report(ctx, entry, "root node " + std::to_string(root) + " of kind " + KindText(KindAt(ctx, root)),
                   "a leaf, run or selector to start a walk at");
        }
    }
}

void CheckChoiceLists(VerifierContext& ctx) {
    const ChoiceListTable& c = ctx.image.choiceLists;
    // A null array ends the check with no report of its own. CheckTables reports it when its count
    // is nonzero.
    if (c.settingIndex == nullptr || c.length == nullptr || c.start == nullptr) return;
    for (uint32_t i = 0; i < c.listCount; ++i) {
        const int32_t start = c.start[i];
        // The start is signed, so a negative value is caught before the cast to unsigned would
        // turn it into a large index.
        if (start < 0 || !SliceFits(static_cast<uint32_t>(start), c.length[i], c.valueCount)) {
            const std::string list = "choice list " + std::to_string(i) + " (setting " +
                                     std::to_string(c.settingIndex[i]) + ")";
            // The list index goes into the site's choiceList, so the problem can be traced back to
            // its list.
            Report(ctx, {kNoNode, list, i, kNoRow},
                   "values " + std::to_string(start) + " + " + std::to_string(c.length[i]),
                   "a slice within the " + std::to_string(c.valueCount) + " choice values");
        }
    }
}

void CheckBundles(VerifierContext& ctx) {
    const BundleTable& b = ctx.image.bundles;
    if (b.ids == nullptr || b.length == nullptr || b.start == nullptr) return;
    for (uint32_t i = 0; i < b.bundleCount; ++i) {
        const std::string bundle = "bundle " + std::to_string(i) + " (item " + Hex(b.ids[i]) + ")";
        // A bundle whose slice does not fit is skipped after its report, so members is never read
        // outside its count.
        if (!SliceFits(b.start[i], b.length[i], b.memberCount)) {
            Report(ctx, {kNoNode, bundle},
                   "members " + std::to_string(b.start[i]) + " + " + std::to_string(b.length[i]),
                   "a slice within the " + std::to_string(b.memberCount) + " bundle members");
            continue;
        }
        for (uint32_t m = 0; m < b.length[i]; ++m) {
            // Each member must be a node inside the table that a walk can start at. These are the
            // same rules CheckItemIndex applies to item roots.
            const uint32_t node = b.members[b.start[i] + m];
            const ProblemSite member{kNoNode, bundle + " member " + std::to_string(m)};
            if (!InNodes(ctx, node)) {
                Report(ctx, member, "node " + std::to_string(node), "a node" + BelowNodeCount(ctx));
            } else if (!StartsAWalk(KindAt(ctx, node))) {
                Report(ctx, member, "node " + std::to_string(node) + " of kind " + KindText(KindAt(ctx, node)),
                       "a leaf, run or selector to start a walk at");
            }
        }
    }
}

// The Drv entry point answers the layout item from this table in every
// image, and fails when any of its parts is missing.
void CheckLayout(VerifierContext& ctx) {
    const LayoutTable& l = ctx.image.layout;
    // Unlike CheckTables, this needs all five arrays even when their counts are 0, and ends here
    // if any is null.
    if (l.keys == nullptr || l.recordsA == nullptr || l.recordsB == nullptr || l.recordsC == nullptr ||
        l.recordsD == nullptr) {
        Report(ctx, {kNoNode, "table layoutTable"}, "a missing key table or record array",
               "the key rows and all four record arrays");
        return;
    }
    // Holds each row's six setting keys. A second row with the same six is reported as
    // unreachable.
    std::set<std::array<int16_t, 6>> rows;
    for (uint32_t i = 0; i < l.keyCount; ++i) {
        const LayoutKey& k = l.keys[i];
        const ProblemSite row{kNoNode, "layout key row " + std::to_string(i), kNoRow, i};
        // Pairs each record index with its array's count. Each index is checked as a one-element
        // slice, so with 5 records an index of 5 is reported.
        const std::pair<uint16_t, uint32_t> records[] = {
            {k.recordA, l.recordACount}, {k.recordB, l.recordBCount},
            {k.recordC, l.recordCCount}, {k.recordD, l.recordDCount}};
        const char* names[] = {"A", "B", "C", "D"};
        for (std::size_t r = 0; r < 4; ++r) {
            if (!SliceFits(records[r].first, 1, records[r].second)) {
                Report(ctx, row, std::string("record") + names[r] + " " + std::to_string(records[r].first),
                       "an index below the " + std::to_string(records[r].second) + " records of layoutRecords" +
                           names[r]);
            }
        }
        // The first row with a given set of six keys is kept, and every later row with the same
        // keys is reported.
        if (!rows.insert({k.setting4, k.setting9, k.setting5, k.setting8, k.setting6, k.setting81}).second) {
            Report(ctx, row, "the six keys of an earlier row", "unique rows (a repeated row is never reached)");
        }
    }
}

}  // namespace hvl::verify
