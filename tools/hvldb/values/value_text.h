// value_text.h - decoded values as text for a terminal.
#pragma once

#include <ostream>
#include <string>

#include "value_decoder.h"

namespace hvldb {

// The value over several lines, each begun with indent.
void PrintValue(std::ostream& out, const DecodedValue& value, const std::string& indent);

// The value on one line, for sweeps and trees: texts quoted, numbers and
// bytes separated by spaces, choice entries in braces.
std::string SummarizeValue(const DecodedValue& value);

}  // namespace hvldb
