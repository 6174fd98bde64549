// item_descriptions.h - what the model says an item or a setting is: the
// catalogue the generator wrote beside the built-in image. Another image (a
// library loaded at run time) has none, and gets no description rather
// than a wrong one.
#pragma once

#include <cstdint>
#include <string>

#include "builder/model_catalogue.h"
#include "image/database_image.h"

namespace hvldb {

// The model's entry for id, or null when image is not the built-in image or
// the model describes no such item.
const hvl::imagegen::ItemDescriptionEntry* DescriptionOf(const hvl::DatabaseImage& image, uint16_t id);

// The model's entry for a setting, or null as for DescriptionOf.
const hvl::imagegen::SettingDescriptionEntry* SettingDescriptionOf(const hvl::DatabaseImage& image, uint16_t setting);

// The name the model gives a value of a setting ("A4" for s28 = 9); empty
// when it names none.
std::string CodeName(const hvl::DatabaseImage& image, uint16_t setting, int32_t value);

}  // namespace hvldb
