// nearest_name.h - the name a mistyped word most likely meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hvldb {

// The number of single-character insertions, deletions, substitutions and
// swaps of neighbours that turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The one name of names that typed most likely meant: the only one nearest
// to it within an edit distance of 2, else the only one it begins; empty when
// no name or more than one fits, and when typed is itself a name.
std::string NearestName(std::string_view typed, const std::vector<std::string>& names);

}  // namespace hvldb
