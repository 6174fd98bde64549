// builtin_image.h - the model database image compiled into the library.
#pragma once

#include "image/database_image.h"

namespace hvl {

// The constant image of this printer model; shared by all calls.
const DatabaseImage& BuiltinImage();

}  // namespace hvl
