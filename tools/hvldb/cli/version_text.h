// version_text.h - what `hvldb --version` prints.
#pragma once

#include <string>

namespace hvldb {

// Three lines: the library's version, the image format version and the
// model's own version text (item 0x0002's answer), each ending in a newline.
std::string VersionText();

}  // namespace hvldb
