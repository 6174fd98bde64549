// case_rules.cpp - checks of the cases and guards of the model's selectors.
#include "case_rules.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "image/image_graph.h"
#include "image_nodes.h"
#include "list_rules.h"

namespace hvldb {
namespace {

// A node past the table gets item 0, the same as a node of no item.
uint16_t ItemOf(const std::vector<uint16_t>& nodeItems, uint32_t node) {
    return node < nodeItems.size() ? nodeItems[node] : 0;
}

// Uppercase hex with a 0x prefix, e.g. 255 gives "0xFF"; the widest value, "0xFFFFFFFF", needs 11
// bytes with its NUL.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Calls visit(selector, its cases) for every selector of the image.
template <typename Visit>
void ForEachSelector(const hvl::DatabaseImage& image, Visit&& visit) {
    // A null node array counts as an empty image; NodeAt may yield nothing for a node it cannot
    // read, which is skipped.
    for (uint32_t n = 0; image.nodes != nullptr && n < image.nodeCount; ++n) {
        const auto node = NodeAt(image, n);
        if (node && hvl::IsSelectorKind(node->kind)) visit(*node, StepsOf(image, *node));
    }
}

// Why choice is never taken after the cases before it, or nothing.
std::optional<std::string> WhyDead(const hvl::DatabaseImage& image, const Node& choice,
                                   const std::vector<Node>& before) {
    // low and high are the choice's value range; takesValues is false for a case that carries no
    // values.
    int32_t low = 0;
    int32_t high = 0;
    const bool takesValues = hvl::CaseValues(image, choice.entry(), &low, &high);
    for (const Node& earlier : before) {
        // The earlier cases are checked in order and the first reason found is returned, so a case
        // after a DefaultCase is reported for that whatever its kind.
        if (earlier.kind == hvl::KIND_DEFAULT_CASE) {
            return CaseText(image, choice).value_or("a case") + " after the DefaultCase";
        }
        int32_t earlierLow = 0;
        int32_t earlierHigh = 0;
        // Only a ValueCase is tested for being covered, by any earlier case whose range contains
        // its own: value 5 after a RangeCase 1..10 gives "case 5 already taken by the case ...".
        if (takesValues && choice.kind == hvl::KIND_VALUE_CASE &&
            hvl::CaseValues(image, earlier.entry(), &earlierLow, &earlierHigh) && earlierLow <= low &&
            high <= earlierHigh) {
            return "case " + std::to_string(low) + " already taken by the case " +
                   CaseText(image, earlier).value_or("?");
        }
        // Requiring the choice's string first keeps two unreadable strings, both empty optionals,
        // from comparing equal.
        if (choice.kind == hvl::KIND_STRING_CASE && earlier.kind == hvl::KIND_STRING_CASE &&
            CaseString(image, choice) && CaseString(image, choice) == CaseString(image, earlier)) {
            return "case " + CaseText(image, choice).value_or("?") + " already taken by an earlier case";
        }
    }
    return std::nullopt;
}

// The static choice list of setting, if the image has one.
std::optional<std::set<int32_t>> ListValues(const hvl::DatabaseImage& image, uint32_t setting) {
    const hvl::ChoiceListTable& lists = image.choiceLists;
    // No static list for the setting means the rule does not apply to it.
    const std::optional<uint32_t> list = StaticListOf(image, setting);
    if (!list) return std::nullopt;
    std::set<int32_t> values;
    for (int32_t i = 0; i < lists.length[*list]; ++i) {
        // The index is summed in 64 bits so start plus i cannot wrap, and only indices inside the
        // value array are read.
        const int64_t at = int64_t{lists.start[*list]} + i;
        if (at >= 0 && at < lists.valueCount) values.insert(lists.values[at]);
    }
    return values;
}

std::string ListText(uint32_t setting, const std::set<int32_t>& values) {
    std::string text = "a value the static list of s" + std::to_string(setting) + " offers (";
    std::size_t shown = 0;
    for (const int32_t value : values) {
        // At most 12 values are shown: with 13, shown is 12 when the 13th arrives, so " ..."
        // replaces it.
        if (shown++ == 12) {
            text += " ...";
            break;
        }
        text += (shown > 1 ? " " : "") + std::to_string(value);
    }
    return text + ")";
}

}  // namespace

std::vector<Finding> DeadCases(const hvl::DatabaseImage& image, const std::vector<uint16_t>& nodeItems) {
    std::vector<Finding> findings;
    ForEachSelector(image, [&](const Node& selector, const std::vector<uint32_t>& cases) {
        // before holds every readable earlier case, dead ones included, so each case is compared
        // against all the cases ahead of it.
        std::vector<Node> before;
        for (const uint32_t at : cases) {
            const auto choice = NodeAt(image, at);
            if (!choice) continue;
            if (const auto why = WhyDead(image, *choice, before)) {
                // The finding names the case node and its item, with no side-table row.
                findings.push_back({"dead-case", at, ItemOf(nodeItems, at),
                                    "on " + ReadsOf(image, selector) + ": " + *why,
                                    "a case that some value reaches (first match decides)", std::nullopt});
            }
            before.push_back(*choice);
        }
    });
    return findings;
}

std::vector<Finding> ValuesOutsideLists(const hvl::DatabaseImage& image, const std::vector<uint16_t>& nodeItems) {
    std::vector<Finding> findings;
    for (uint32_t n = 0; image.nodes != nullptr && n < image.nodeCount; ++n) {
        const auto node = NodeAt(image, n);
        // Only these two kinds read a setting through their key; any other node is skipped.
        if (!node || (node->kind != hvl::KIND_SETTING_SWITCH && node->kind != hvl::KIND_GUARDED_SEQUENCE)) continue;
        const auto offered = ListValues(image, node->key());
        if (!offered) continue;
        for (const uint32_t at : StepsOf(image, *node)) {
            const auto test = NodeAt(image, at);
            if (!test) continue;
            int32_t low = 0;
            int32_t high = 0;
            std::string what;
            // A guard tests the single value in its key; a case tests its range; any other step
            // has no value and is skipped.
            if (test->kind == hvl::KIND_GUARD) {
                low = high = test->key();
                what = "guard " + std::to_string(low);
            } else if (hvl::CaseValues(image, test->entry(), &low, &high)) {
                what = "case " + CaseText(image, *test).value_or("?");
            } else {
                continue;
            }
            // The test is fine when some offered value lies in low..high; lower_bound finds the
            // smallest one not below low. With offered {1, 4, 9} and range 5..8 it finds 9, which
            // is above 8, so the test is reported.
            const auto first = offered->lower_bound(low);
            if (first != offered->end() && *first <= high) continue;
            findings.push_back({"value-outside-list", at, ItemOf(nodeItems, at),
                                "on " + ReadsOf(image, *node) + ": " + what + ", which no choice offers",
                                ListText(node->key(), *offered), std::nullopt});
        }
    }
    return findings;
}

std::vector<Finding> BitsOutsideMasks(const hvl::DatabaseImage& image, const std::vector<uint16_t>& nodeItems) {
    std::vector<Finding> findings;
    ForEachSelector(image, [&](const Node& selector, const std::vector<uint32_t>& cases) {
        hvl::NodeEntry mask{};
        // Only a MaskedSettingSwitch whose mask can be read; the mask's bits are in mask.tail.
        if (selector.kind != hvl::KIND_MASKED_SETTING_SWITCH || !hvl::MaskSpecOf(image, selector.entry(), &mask)) {
            return;
        }
        for (const uint32_t at : cases) {
            const auto choice = NodeAt(image, at);
            // A case's value is in its tail: with mask 0x0F, case 0x12 has 0x10 outside the mask
            // and is reported; other case kinds are skipped.
            if (!choice || choice->kind != hvl::KIND_VALUE_CASE || (choice->tail & ~mask.tail) == 0) continue;
            findings.push_back({"bits-outside-mask", at, ItemOf(nodeItems, at),
                                "on " + ReadsOf(image, selector) + ": case " + Hex(choice->tail) +
                                    ", with bits " + Hex(choice->tail & ~mask.tail) + " outside the mask",
                                "a value within the mask " + Hex(mask.tail), std::nullopt});
        }
    });
    return findings;
}

}  // namespace hvldb
