// report_answers.h - the answers of a sweep as HTML table rows, and one
// value as a table cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sweep_answers.h"

namespace hvldb {

// The argument columns of an item's answer tables: every setting and string
// argument any of its answers was asked with, in index order.
struct AnswerColumns {
    std::vector<uint32_t> settings;
    std::vector<uint32_t> strings;
};

AnswerColumns AnswerColumnsOf(const std::vector<SweptAnswer>& answers);

// A table of answers[first, first + count) under columns (the item's, so
// that every page of its answers has the same ones), unset arguments blank.
std::string AnswersTable(const std::vector<SweptAnswer>& answers, const AnswerColumns& columns, std::size_t first,
                         std::size_t count);

// A value as shown in a cell: texts and numbers as they are, choice lists
// as a table of their entries, bytes with the commands they hold.
std::string ValueCell(const SweptAnswer& swept);

// The decoded commands of a byte value, one per line (as `hvldb query` prints them).
std::string CommandsBlock(const DecodedValue& value);

}  // namespace hvldb
