// located_problems.cpp - verifier problems placed at their model lines.
#include "builder/located_problems.h"

namespace hvl::imagegen {
namespace {

// An index past the end of origins gives an empty Origin, whose empty file makes PrintModelErrors
// fall back to the tool name.
Origin OriginIn(const std::vector<Origin>& origins, uint32_t index) {
    return index < origins.size() ? origins[index] : Origin{};
}

}  // namespace

std::vector<ModelError> LocatedProblems(const ImageVerification& verification, const LaidOutImage& image) {
    std::vector<ModelError> errors;
    for (const ImageProblem& problem : verification.problems) {
        Origin origin;
        // A node reference takes precedence over a static list, and a static list over a layout
        // key row; a problem with none of the three keeps an empty origin.
        if (problem.node != kNoNode) {
            origin = OriginIn(image.origins, problem.node);
        } else if (problem.choiceList != kNoRow) {
            origin = OriginIn(image.choiceListOrigins, problem.choiceList);
        } else if (problem.layoutKeyRow != kNoRow) {
            origin = OriginIn(image.layoutKeyOrigins, problem.layoutKeyRow);
        }
        errors.push_back(ModelError{origin, problem.message});
    }
    return errors;
}

// The tool name stands in for the file only when the origin has no file; the line number is not
// checked.
void PrintModelErrors(std::FILE* out, const char* tool, const std::vector<ModelError>& errors) {
    for (const ModelError& error : errors) {
        if (error.origin.file.empty()) {
            std::fprintf(out, "%s: error: %s\n", tool, error.message.c_str());
        } else {
            std::fprintf(out, "%s:%u: error: %s\n", error.origin.file.c_str(), error.origin.line,
                         error.message.c_str());
        }
    }
}

}  // namespace hvl::imagegen
