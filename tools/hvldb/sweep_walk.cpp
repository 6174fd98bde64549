// sweep_walk.cpp - enumerating the argument combinations of an item.
#include "sweep_walk.h"

#include <set>

#include "image/image_graph.h"
#include "image_nodes.h"

namespace hvldb {
namespace {

// A branch is one partial combination of arguments on one path through the trees.
struct Branch {
    Assignment assignment;
    bool found = false;  // a leaf with the key answered; the rest of the walk is skipped
};

// Walks a tree from one node. At each setting or string the tree tests, the path forks over the
// domain's values, and the result is the list of branches that reach the end.
class Enumerator {
public:
    Enumerator(const hvl::DatabaseImage& image, const SweepDomain& domain) : image_(image), domain_(domain) {}

    std::vector<Branch> Walk(uint32_t index, uint16_t key, const Branch& branch, uint32_t depth) {
        const auto node = NodeAt(image_, index);
        // A missing node, or a walk deeper than kMaxWalkDepth, ends the path with the branch
        // unchanged rather than failing.
        if (!node || depth > hvl::kMaxWalkDepth) return {branch};
        if (hvl::IsLeafKind(node->kind)) {
            Branch next = branch;
            // A leaf marks the branch found only when its key is the one being looked for. Run
            // then skips the rest of that branch's steps.
            next.found = node->key() == key;
            return {next};
        }
        switch (node->kind) {
            case hvl::KIND_SEQUENCE:
            case hvl::KIND_GUARD:
                return Run(StepsOf(image_, *node), key, branch, depth);
            case hvl::KIND_GUARDED_SEQUENCE:
                // Fixes the guarded setting first. A guard child is kept only when its key equals
                // the chosen value; children that are not guards always run.
                return ForEachSetting(node->key(), branch, [&](const Branch& chosen) {
                    const int32_t value = chosen.assignment.settings.at(node->key());
                    std::vector<uint32_t> run;
                    for (const uint32_t child : StepsOf(image_, *node)) {
                        const auto guard = NodeAt(image_, child);
                        if (guard && guard->kind == hvl::KIND_GUARD && guard->key() != value) continue;
                        run.push_back(child);
                    }
                    return Run(run, key, chosen, depth);
                });
            case hvl::KIND_SETTING_SWITCH:
            case hvl::KIND_MASKED_SETTING_SWITCH: {
                // A plain switch uses all bits. A masked switch takes its mask from the spec and,
                // when the spec cannot be read, ends the path unchanged. A setting of 0x13 with
                // mask 0x0F selects case 3.
                uint32_t mask = 0xFFFFFFFFu;
                if (node->kind == hvl::KIND_MASKED_SETTING_SWITCH) {
                    hvl::NodeEntry maskSpec{};
                    if (!hvl::MaskSpecOf(image_, node->entry(), &maskSpec)) return {branch};
                    mask = maskSpec.tail;
                }
                return ForEachSetting(node->key(), branch, [&](const Branch& chosen) {
                    const auto value = static_cast<int32_t>(
                        static_cast<uint32_t>(chosen.assignment.settings.at(node->key())) & mask);
                    return Select(*node, value, key, chosen, depth);
                });
            }
            case hvl::KIND_STRING_SWITCH:
                // The first default case, or the first string case equal to the chosen text, is
                // followed, so a default listed first wins. If nothing matches, the branch goes on
                // unchanged.
                return ForEachString(node->key(), branch, [&](const Branch& chosen) {
                    const std::string& text = chosen.assignment.strings.at(node->key());
                    for (const uint32_t at : StepsOf(image_, *node)) {
                        const auto choice = NodeAt(image_, at);
                        if (!choice) break;
                        const bool matches = choice->kind == hvl::KIND_DEFAULT_CASE ||
                                             (choice->kind == hvl::KIND_STRING_CASE &&
                                              CaseString(image_, *choice) == text);
                        if (matches) return Walk(choice->operand, key, chosen, depth + 1);
                    }
                    return std::vector<Branch>{chosen};
                });
            case hvl::KIND_PRINTER_DATA_SWITCH:
            case hvl::KIND_COUNTRY_SWITCH: {
                // Printer data and the locale are not arguments of a sweep:
                // every case is followed, each as found on this machine.
                std::vector<Branch> branches;
                // Every readable case is walked from the same branch and all resulting branches
                // are kept. With no readable case, the branch comes back unchanged.
                for (const uint32_t at : StepsOf(image_, *node)) {
                    const auto choice = NodeAt(image_, at);
                    if (!choice) continue;
                    for (Branch& next : Walk(choice->operand, key, branch, depth + 1)) branches.push_back(next);
                }
                if (branches.empty()) branches.push_back(branch);
                return branches;
            }
            default:
                return {branch};
        }
    }

    // Feeds each branch through the steps in order. Found branches pass through without walking
    // later steps. Dedupe after each step stops identical combinations from multiplying.
    std::vector<Branch> Run(const std::vector<uint32_t>& run, uint16_t key, const Branch& branch, uint32_t depth) {
        std::vector<Branch> branches{branch};
        for (const uint32_t child : run) {
            std::vector<Branch> next;
            for (const Branch& current : branches) {
                if (current.found) {
                    next.push_back(current);
                    continue;
                }
                for (Branch& result : Walk(child, key, current, depth + 1)) next.push_back(std::move(result));
            }
            branches = Dedupe(std::move(next));
        }
        return branches;
    }

private:
    // The first case that MatchValueCase reports as Yes is walked. With no match, the branch comes
    // back unchanged.
    std::vector<Branch> Select(const Node& selector, int32_t value, uint16_t key, const Branch& branch,
                               uint32_t depth) {
        for (const uint32_t at : StepsOf(image_, selector)) {
            const hvl::NodeEntry choice = image_.nodes[at];
            // A broken case takes no value here: the sweep goes on to the next.
            if (hvl::MatchValueCase(image_, choice, value) == hvl::CaseMatch::Yes) {
                return Walk(hvl::OperandOf(choice.head), key, branch, depth + 1);
            }
        }
        return {branch};
    }

    // A setting already fixed on this path keeps its value, so one path never tests a setting
    // under two values. Otherwise the path forks once per domain value, or takes just 0 when the
    // domain does not list the setting.
    template <typename Then>
    std::vector<Branch> ForEachSetting(uint32_t setting, const Branch& branch, Then then) {
        if (branch.assignment.settings.contains(setting)) return then(branch);
        std::vector<Branch> branches;
        const auto values = domain_.settings.find(setting);
        const std::vector<int32_t> fallback{0};
        for (const int32_t value : values == domain_.settings.end() ? fallback : values->second) {
            Branch chosen = branch;
            chosen.assignment.settings[setting] = value;
            for (Branch& result : then(chosen)) branches.push_back(std::move(result));
        }
        return branches;
    }

    // This works as ForEachSetting does, with the empty string as the only value when the domain
    // does not list the string.
    template <typename Then>
    std::vector<Branch> ForEachString(uint32_t index, const Branch& branch, Then then) {
        if (branch.assignment.strings.contains(index)) return then(branch);
        std::vector<Branch> branches;
        const auto values = domain_.strings.find(index);
        const std::vector<std::string> fallback{""};
        for (const std::string& value : values == domain_.strings.end() ? fallback : values->second) {
            Branch chosen = branch;
            chosen.assignment.strings[index] = value;
            for (Branch& result : then(chosen)) branches.push_back(std::move(result));
        }
        return branches;
    }

    // Keeps the first branch of each (assignment, found) pair in its original order.
    static std::vector<Branch> Dedupe(std::vector<Branch> branches) {
        std::set<std::pair<Assignment, bool>> seen;
        std::vector<Branch> unique;
        for (Branch& branch : branches) {
            if (seen.insert({branch.assignment, branch.found}).second) unique.push_back(std::move(branch));
        }
        return unique;
    }

    const hvl::DatabaseImage& image_;
    const SweepDomain& domain_;
};

}  // namespace

// Chains the starts. Each start is walked from every branch left by the one before, with found
// reset, and the results are deduplicated by assignment alone. The returned assignments are in
// std::set order, and no starts give a single empty assignment.
std::vector<Assignment> EnumerateAssignments(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                                             const SweepDomain& domain) {
    Enumerator enumerator(image, domain);
    std::vector<Branch> branches{Branch{}};
    for (const WalkStart& start : starts) {
        std::vector<Branch> next;
        for (const Branch& branch : branches) {
            // Each start is a walk of its own: a bundle member or an item.
            Branch fresh{branch.assignment, false};
            for (Branch& result : enumerator.Walk(start.node, start.key, fresh, 0)) next.push_back(std::move(result));
        }
        std::set<Assignment> seen;
        branches.clear();
        for (Branch& branch : next) {
            if (seen.insert(branch.assignment).second) branches.push_back(std::move(branch));
        }
    }
    std::set<Assignment> unique;
    for (const Branch& branch : branches) unique.insert(branch.assignment);
    return {unique.begin(), unique.end()};
}

}  // namespace hvldb
