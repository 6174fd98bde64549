// count_text.cpp - counts with their nouns.
#include "count_text.h"

namespace hvldb {

std::string CountOf(uint64_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace hvldb
