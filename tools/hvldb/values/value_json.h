// value_json.h - decoded values as JSON, in the documented stable form.
#pragma once

#include <nlohmann/json.hpp>

#include "value_decoder.h"

namespace hvldb {

// {"type": "text"|"numbers"|"bytes"|"choices"|"layout"|"unknown", "hex": ...,
// and the fields of the type}. Keys never change meaning between versions.
nlohmann::ordered_json ValueToJson(const DecodedValue& value);

}  // namespace hvldb
