// image_emitter.h - writes the image tables as C++ source.
#pragma once

#include <string>

#include "builder/image_layout.h"

namespace hvl::imagegen {

// The source of a translation unit that defines BuiltinImage() over constant
// arrays holding tables, guarded by the image format version.
std::string EmitImageSource(const LaidOutImage& image);

// The source of a translation unit that defines BuiltinNodeOrigins() and the
// side-table rows' origins over the model line of each (builder/node_origins.h),
// for the tools.
std::string EmitOriginsSource(const LaidOutImage& image);

}  // namespace hvl::imagegen
