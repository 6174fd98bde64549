// image_format_version.h - the version of the image tables' layout.
//
// The generated tables assert the version they were written for, so a
// generated file left over from an older layout fails to compile instead of
// being misread. Raise it with every change to database_image.h or to the
// shape of the generated file.
#pragma once

#include <cstdint>

namespace hvl {

constexpr uint32_t kImageFormatVersion = 1;

}  // namespace hvl
