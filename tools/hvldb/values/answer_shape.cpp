// answer_shape.cpp - the names of the answer shapes.
#include "answer_shape.h"

namespace hvldb {

// Gives each answer shape the lower-case name that the JSON output's "type" key carries.
const char* ShapeName(AnswerShape shape) {
    switch (shape) {
        case AnswerShape::Text: return "text";
        case AnswerShape::Numbers: return "numbers";
        case AnswerShape::Bytes: return "bytes";
        case AnswerShape::Choices: return "choices";
        case AnswerShape::Layout: return "layout";
        case AnswerShape::Unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators, which then reads as unknown.
    return "unknown";
}

}  // namespace hvldb
