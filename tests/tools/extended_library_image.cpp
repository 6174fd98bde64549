// extended_library_image.cpp - the image of the extended library: the
// library's own entry points answer from the extended model.
#include "extended_model.h"
#include "image/builtin_image.h"

namespace hvl {

const DatabaseImage& BuiltinImage() {
    static const DatabaseImage empty{};
    const DatabaseImage* image = hvldb_test::ExtendedImage();
    return image != nullptr ? *image : empty;
}

}  // namespace hvl
