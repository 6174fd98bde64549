// extended_model.cpp - the built-in model, written by the model's own code,
// and one item more, laid out by the builder at first use.
#include "extended_model.h"

#include <vector>

#include "builder/image_layout.h"
#include "model/model.h"

namespace hvldb_test {

const hvl::DatabaseImage* ExtendedImage() {
    using namespace hvl::imagegen;
    static const auto image = [] {
        ImageModel model = DescribeModel();
        Item(model, kAddedItem, Switch(kAddedSetting, {Case(kAddedValue, Int8(kAddedItem, {1}))}));
        auto laidOut = std::make_unique<LaidOutImage>();
        std::vector<ModelError> errors;
        if (!LayOutImage(model, *laidOut, errors)) laidOut.reset();
        return laidOut;
    }();
    static const hvl::DatabaseImage view = image ? image->tables.View() : hvl::DatabaseImage{};
    return image ? &view : nullptr;
}

}  // namespace hvldb_test
