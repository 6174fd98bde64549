// sweep_walk.cpp - enumerating the argument combinations of an item.
#include "sweep_walk.h"

#include <algorithm>
#include <compare>
#include <set>

#include "image/image_graph.h"
#include "image_nodes.h"

namespace hvldb {
namespace {

struct Branch {
    Assignment assignment;
    bool found = false;  // a leaf with the key answered; the rest of the walk is skipped
};

class Enumerator {
public:
    Enumerator(const hvl::DatabaseImage& image, const SweepDomain& domain) : image_(image), domain_(domain) {}

    std::vector<Branch> Walk(uint32_t index, uint16_t key, const Branch& branch, uint32_t depth) {
        const auto node = NodeAt(image_, index);
        if (!node || depth > hvl::kMaxWalkDepth) return {branch};
        if (hvl::IsLeafKind(node->kind)) {
            Branch next = branch;
            next.found = node->key() == key;
            return {next};
        }
        switch (node->kind) {
            case hvl::KIND_SEQUENCE:
            case hvl::KIND_GUARD:
                return Run(StepsOf(image_, *node), key, branch, depth);
            case hvl::KIND_GUARDED_SEQUENCE:
                return ForEachSetting(node->key(), branch, [&](const Branch& chosen) {
                    const int32_t value = chosen.assignment.settings.at(node->key());
                    std::vector<uint32_t> run;
                    for (const uint32_t child : StepsOf(image_, *node)) {
                        if (hvl::GuardAdmits(image_.nodes[child], value)) run.push_back(child);
                    }
                    return Run(run, key, chosen, depth);
                });
            case hvl::KIND_SETTING_SWITCH:
            case hvl::KIND_MASKED_SETTING_SWITCH: {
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
                return ForEachString(node->key(), branch, [&](const Branch& chosen) {
                    const std::string& text = chosen.assignment.strings.at(node->key());
                    for (const uint32_t at : StepsOf(image_, *node)) {
                        const hvl::NodeEntry choice = image_.nodes[at];
                        if (hvl::MatchStringCase(image_, choice, text) == hvl::CaseMatch::Yes) {
                            return Walk(hvl::OperandOf(choice.head), key, chosen, depth + 1);
                        }
                    }
                    return std::vector<Branch>{chosen};
                });
            case hvl::KIND_PRINTER_DATA_SWITCH:
            case hvl::KIND_COUNTRY_SWITCH: {
                // Printer data and the locale are not arguments of a sweep:
                // every case is followed, each as found on this machine.
                std::vector<Branch> branches;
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

// The assignments between two starts of a walk, kept flat: the settings of
// every row in one array and no block per row, so that the tens of
// thousands a bundle's members multiply into take a few megabytes.
class AssignmentRows {
public:
    void Add(const Assignment& assignment) {
        firstPair_.push_back(static_cast<uint32_t>(pairs_.size()));
        pairs_.insert(pairs_.end(), assignment.settings.begin(), assignment.settings.end());
        if (assignment.strings.empty()) {
            stringsOf_.push_back(kNoStrings);
        } else {
            stringsOf_.push_back(static_cast<uint32_t>(strings_.size()));
            strings_.emplace_back(assignment.strings.begin(), assignment.strings.end());
        }
    }

    std::size_t size() const { return sorted_ ? order_.size() : firstPair_.size(); }

    Assignment At(std::size_t row) const {
        const std::size_t stored = sorted_ ? order_[row] : row;
        Assignment assignment;
        const auto [first, last] = Pairs(stored);
        assignment.settings.insert(first, last);
        const Strings& strings = StringsOf(stored);
        assignment.strings.insert(strings.begin(), strings.end());
        return assignment;
    }

    // From here on the rows read sorted as Assignment sorts (a map compares
    // its pairs in key order, as these ranges do), each distinct row once.
    // Only their order is kept, so that no second copy of them is made.
    void SortUnique() {
        std::vector<uint32_t> order(firstPair_.size());
        for (uint32_t row = 0; row < order.size(); ++row) order[row] = row;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return Compare(a, b) < 0; });
        order.erase(std::unique(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return Compare(a, b) == 0; }),
                    order.end());
        order_ = std::move(order);
        sorted_ = true;
    }

private:
    using Pair = std::pair<uint32_t, int32_t>;
    using Strings = std::vector<std::pair<uint32_t, std::string>>;
    using PairIterator = std::vector<Pair>::const_iterator;
    static constexpr uint32_t kNoStrings = 0xFFFFFFFFu;

    std::pair<PairIterator, PairIterator> Pairs(std::size_t row) const {
        const std::size_t end = row + 1 < firstPair_.size() ? firstPair_[row + 1] : pairs_.size();
        return {pairs_.begin() + static_cast<std::ptrdiff_t>(firstPair_[row]), pairs_.begin() + static_cast<std::ptrdiff_t>(end)};
    }

    const Strings& StringsOf(std::size_t row) const {
        static const Strings kNone;
        return stringsOf_[row] == kNoStrings ? kNone : strings_[stringsOf_[row]];
    }

    int Compare(uint32_t a, uint32_t b) const {
        const auto [aFirst, aLast] = Pairs(a);
        const auto [bFirst, bLast] = Pairs(b);
        const auto settings = std::lexicographical_compare_three_way(aFirst, aLast, bFirst, bLast);
        if (settings != 0) return settings < 0 ? -1 : 1;
        const auto strings = StringsOf(a) <=> StringsOf(b);
        return strings < 0 ? -1 : (strings > 0 ? 1 : 0);
    }

    std::vector<uint32_t> firstPair_;  // per row, its first pair in pairs_
    std::vector<Pair> pairs_;
    std::vector<uint32_t> stringsOf_;  // per row, its string arguments in strings_, or kNoStrings
    std::vector<Strings> strings_;     // only the rows that have string arguments
    std::vector<uint32_t> order_;      // once sorted, the stored rows in order
    bool sorted_ = false;
};

}  // namespace

void ForEachAssignment(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                       const SweepDomain& domain, const std::function<bool(Assignment&)>& visit) {
    Enumerator enumerator(image, domain);
    AssignmentRows branches;
    branches.Add(Assignment{});
    for (const WalkStart& start : starts) {
        AssignmentRows next;
        for (std::size_t row = 0; row < branches.size(); ++row) {
            // Each start is a walk of its own: a bundle member or an item.
            const Branch fresh{branches.At(row), false};
            for (const Branch& result : enumerator.Walk(start.node, start.key, fresh, 0)) next.Add(result.assignment);
        }
        branches = AssignmentRows{};  // freed before the next rows are sorted
        next.SortUnique();
        branches = std::move(next);
    }
    for (std::size_t row = 0; row < branches.size(); ++row) {
        Assignment assignment = branches.At(row);
        if (!visit(assignment)) return;
    }
}

std::vector<Assignment> EnumerateAssignments(const hvl::DatabaseImage& image, const std::vector<WalkStart>& starts,
                                             const SweepDomain& domain) {
    std::vector<Assignment> assignments;
    ForEachAssignment(image, starts, domain, [&](Assignment& assignment) {
        assignments.push_back(std::move(assignment));
        return true;
    });
    return assignments;
}

}  // namespace hvldb
