// count_text.h - a count with its noun agreeing ("1 answer", "2 answers"),
// the one way hvldb's messages say how many.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hvldb {

// "1 answer", "0 answers", "14 answers": the noun (singular, made plural
// with an "s") after the count.
std::string CountOf(uint64_t count, std::string_view noun);

}  // namespace hvldb
