// answer_shape.h - what an answer's bytes hold, so that they can be shown in
// readable form.
#pragma once

#include <cstdint>

namespace hvldb {

enum class AnswerShape : uint8_t { Text, Numbers, Bytes, Choices, Layout, Unknown };

// The shape's name in the JSON output: "text", "numbers", ...
const char* ShapeName(AnswerShape shape);

}  // namespace hvldb
