// nearest_name.cpp - edit distance and the choice of one near name.
#include "nearest_name.h"

#include <algorithm>
#include <limits>

namespace hvldb {
namespace {

// Two is as far as a slip of the fingers goes; further off, a suggestion
// would be a guess.
constexpr std::size_t kNearest = 2;

// The only name that satisfies fits, or empty.
template <typename Fits>
std::string OnlyOne(const std::vector<std::string>& names, Fits fits) {
    std::string found;
    for (const std::string& name : names) {
        if (!fits(name)) continue;
        if (!found.empty()) return {};
        found = name;
    }
    return found;
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Three rows of the distance table: two back for a swap of neighbours.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

std::string NearestName(std::string_view typed, const std::vector<std::string>& names) {
    if (std::find(names.begin(), names.end(), typed) != names.end()) return {};
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const std::string& name : names) best = std::min(best, EditDistance(typed, name));
    if (best <= kNearest) {
        std::string nearest = OnlyOne(names, [&](const std::string& name) { return EditDistance(typed, name) == best; });
        if (!nearest.empty()) return nearest;
    }
    if (typed.empty()) return {};
    return OnlyOne(names, [&](const std::string& name) { return name.starts_with(typed); });
}

}  // namespace hvldb
