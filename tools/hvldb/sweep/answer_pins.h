// answer_pins.h - every answer of the database pinned per public item: the
// number of lines `hvldb sweep` prints for the item and a digest of them. The
// committed pin file is checked by a test in every build, and its diff after
// a change of the model is the list of items the change touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/database_image.h"

namespace hvldb {

struct AnswerPin {
    std::string partition;  // as the sweep names it ("drv")
    uint16_t id = 0;
    uint64_t count = 0;   // the item's sweep lines
    uint64_t digest = 0;  // ExtendAnswerDigest over those lines, each with its newline
    bool operator==(const AnswerPin&) const = default;
};

// The pins of every public item of image, in the sweep's order.
std::vector<AnswerPin> PinAnswers(const hvl::DatabaseImage& image);

// The pin file: a comment that says what it holds, then one line per pin,
// "partition item count digest" (item 0x-hex, digest 16 hex digits).
std::string FormatPins(const std::vector<AnswerPin>& pins);

// Reads a pin file as FormatPins writes it (comments, blank lines and CRLF
// line ends allowed). Nothing, with *error naming the line (its text quoted
// escaped for the terminal), when a line is malformed, an item is not in its
// partition or is pinned twice.
std::optional<std::vector<AnswerPin>> ParsePins(std::string_view text, std::string* error);

// One message per item whose pin differs between pinned and now (changed
// answers, a new item, an item gone), in item order, each with the item id,
// its partition and its answer count before and after. Empty when they match.
std::vector<std::string> ComparePins(const std::vector<AnswerPin>& pinned, const std::vector<AnswerPin>& now);

}  // namespace hvldb
