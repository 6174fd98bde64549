// builtin_model_lines.h - where the built-in image's nodes come from in the
// model.
#pragma once

#include "image/database_image.h"
#include "lint_finding.h"

namespace hvldb {

// The model line of a node of image, from the table the generator wrote
// beside the built-in image; a locator that knows none when that table does
// not fit image.
NodeLocator BuiltinModelLines(const hvl::DatabaseImage& image);

}  // namespace hvldb
