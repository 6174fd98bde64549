// report_answers.h - the answers of a sweep as HTML table rows, and one
// value as a table cell.
#pragma once

#include <string>
#include <vector>

#include "sweep_answers.h"

namespace hvldb {

// A table of answers[first, first + count): one column per setting and
// string argument any answer of the item was asked with, unset ones blank.
std::string AnswersTable(const std::vector<SweptAnswer>& answers, std::size_t first, std::size_t count);

// A value as shown in a cell: texts and numbers as they are, choice lists
// as a table of their entries, bytes with the commands they hold.
std::string ValueCell(const SweptAnswer& swept);

// The decoded commands of a byte value, one per line (as `hvldb query` prints them).
std::string CommandsBlock(const DecodedValue& value);

}  // namespace hvldb
