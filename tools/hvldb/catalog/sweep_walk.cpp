// sweep_walk.cpp - enumerating the argument combinations of an item.
#include "sweep_walk.h"

#include <algorithm>
#include <compare>
#include <set>

#include "engine/tree_walk_route.h"
#include "image/image_graph.h"

namespace hvldb {
namespace {

// The assignments under which one start's walk can go different ways, found
// by walking it with the library's own route over and over: wherever the
// walk reads a setting or string argument not yet chosen, the first run
// takes the first value of its domain and marks a choice; each later run
// takes the choices of the one before, with the last one not yet exhausted
// moved on by one value (and the choices after it made afresh). A selector
// that chooses by printer data or the locale is a choice among its cases.
// The walk is the same for the same choices, so every combination that a
// walk can tell apart is walked once, depth first.
class Enumerator {
public:
    Enumerator(const hvl::DatabaseImage& image, const SweepDomain& domain) : image_(image), domain_(domain) {
        uint32_t settings = 1;
        uint32_t strings = 1;
        for (uint32_t i = 0; image.nodes != nullptr && i < image.nodeCount; ++i) {
            const uint8_t kind = hvl::NodeKindOf(image.nodes[i].head);
            const uint32_t key = hvl::KeyOf(image.nodes[i].tail);
            if (kind == hvl::KIND_SETTING_SWITCH || kind == hvl::KIND_MASKED_SETTING_SWITCH ||
                kind == hvl::KIND_GUARDED_SEQUENCE) {
                settings = std::max(settings, key + 1);
            } else if (kind == hvl::KIND_STRING_SWITCH) {
                strings = std::max(strings, key + 1);
            }
        }
        settings_.resize(settings);
        strings_.resize(strings);
    }

    // The assignments that extend `given` over the walk of start, each once.
    std::vector<Assignment> Walk(const WalkStart& start, const Assignment& given) {
        std::vector<Assignment> walked;
        hvl::NodeEntry root{};
        if (!hvl::NodeAt(image_, start.node, &root)) return {given};
        std::vector<Choice> choices;
        for (;;) {
            Prepare(given, choices);
            Observer observer{*this};
            hvl::LeafRef ref{};
            const RequestRecord request = Request();
            (void)hvl::WalkNodeObserved(image_, start.key, &request, root.head, root.tail, hvl::NoNodeIndex{}, &ref,
                                        observer);
            walked.push_back(run_.assignment);
            choices = std::move(run_.choices);
            while (!choices.empty() && choices.back().position + 1 >= choices.back().count) choices.pop_back();
            if (choices.empty()) return walked;
            ++choices.back().position;
        }
    }

private:
    // One point where a run chose: among the values of a setting's or a
    // string's domain, or among a selector's cases.
    struct Choice {
        enum class Of : uint8_t { Setting, String, Case };
        Of of;
        uint32_t index;     // the setting or string argument; unused for a case
        uint32_t position;  // the value or case taken
        uint32_t count;     // how many there are to take
    };

    struct Run {
        Assignment assignment;
        std::vector<Choice> choices;  // those made so far, in order
        std::size_t forced = 0;       // how many of them the previous run fixed
    };

    // The request a run reads: the slots the walk may read, each holding the
    // value of its choice, of the given assignment, or the first of its domain.
    class Observer {
    public:
        using Index = hvl::NoNodeIndex;
        static constexpr hvl::OutsideValues kOutsideValues = hvl::OutsideValues::Chosen;
        explicit Observer(Enumerator& enumerator) : enumerator_(enumerator) {}
        void Begin(Index) {}
        void GoOn(Index, Index) {}
        void Answer(Index) {}
        void Stop(Index, hvl::WalkStop, int32_t) {}
        void Reads(hvl::WalkRead what, uint32_t index) { enumerator_.Read(what, index); }
        uint32_t OutsideCase(Index, uint32_t count) { return enumerator_.Choose(Choice::Of::Case, 0, count); }

    private:
        Enumerator& enumerator_;
    };

    const std::vector<int32_t>& SettingValues(uint32_t index) const {
        static const std::vector<int32_t> kUntested{0};
        const auto values = domain_.settings.find(index);
        return values == domain_.settings.end() ? kUntested : values->second;
    }

    const std::vector<std::string>& StringValues(uint32_t index) const {
        static const std::vector<std::string> kUntested{""};
        const auto values = domain_.strings.find(index);
        return values == domain_.strings.end() ? kUntested : values->second;
    }

    // Fills every slot for a run that makes `choices` first.
    void Prepare(const Assignment& given, std::vector<Choice>& choices) {
        for (uint32_t i = 0; i < settings_.size(); ++i) settings_[i] = SettingValues(i).front();
        for (uint32_t i = 0; i < strings_.size(); ++i) strings_[i] = StringValues(i).front().c_str();
        for (const auto& [index, value] : given.settings) {
            if (index < settings_.size()) settings_[index] = value;
        }
        for (const auto& [index, text] : given.strings) {
            if (index < strings_.size()) strings_[index] = text.c_str();
        }
        for (const Choice& choice : choices) {
            if (choice.of == Choice::Of::Setting) settings_[choice.index] = SettingValues(choice.index)[choice.position];
            if (choice.of == Choice::Of::String) strings_[choice.index] = StringValues(choice.index)[choice.position].c_str();
        }
        run_ = Run{given, std::move(choices), 0};
        choices.clear();
    }

    RequestRecord Request() {
        RequestRecord request{};
        request.settings = settings_.data();
        request.settingCount = static_cast<uint32_t>(settings_.size());
        request.strings = strings_.data();
        request.stringCount = static_cast<uint32_t>(strings_.size());
        return request;
    }

    // The position a run takes at its next choice: the one the previous run
    // fixed, or the first.
    uint32_t Choose(Choice::Of of, uint32_t index, uint32_t count) {
        if (run_.forced < run_.choices.size()) return run_.choices[run_.forced++].position;
        run_.choices.push_back({of, index, 0, count});
        ++run_.forced;
        return 0;
    }

    // A read of the request: the first of a setting or string not given
    // chooses its value (which its slot already holds).
    void Read(hvl::WalkRead what, uint32_t index) {
        if (what == hvl::WalkRead::Setting) {
            if (index >= settings_.size() || run_.assignment.settings.contains(index)) return;
            const std::vector<int32_t>& values = SettingValues(index);
            const uint32_t position = Choose(Choice::Of::Setting, index, static_cast<uint32_t>(values.size()));
            run_.assignment.settings[index] = values[position];
        } else {
            if (index >= strings_.size() || run_.assignment.strings.contains(index)) return;
            const std::vector<std::string>& values = StringValues(index);
            const uint32_t position = Choose(Choice::Of::String, index, static_cast<uint32_t>(values.size()));
            run_.assignment.strings[index] = values[position];
        }
    }

    const hvl::DatabaseImage& image_;
    const SweepDomain& domain_;
    std::vector<int32_t> settings_;
    std::vector<const char*> strings_;
    Run run_;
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
            for (const Assignment& walked : enumerator.Walk(start, branches.At(row))) next.Add(walked);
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
