// catalogue_emitter.h - writes the model's catalogue as C++ source.
#pragma once

#include <string>

#include "builder/model_builder.h"

namespace hvl::imagegen {

// The source of a translation unit that defines BuiltinItemDescriptions()
// and BuiltinSettingDescriptions() (builder/model_catalogue.h) over what
// the model says, for the tools.
std::string EmitCatalogueSource(const ImageModel& model);

}  // namespace hvl::imagegen
