// printer_value_names.h - the names of the printer-data values the model
// reads, as the built-in image gives them.
#pragma once

#include <string>
#include <vector>

namespace hvldb {

// Item 0x0008's text answers under each value of setting 0 that its tree
// tests, in that order, each name once.
std::vector<std::u16string> ModelValueNames();

}  // namespace hvldb
