// located_problems.h - the verifier's problems with the model lines behind
// them, for the programs that build or check the model.
#pragma once

#include <cstdio>
#include <vector>

#include "builder/image_layout.h"
#include "verifier/image_verifier.h"

namespace hvl::imagegen {

// Each problem of verification as a model mistake, at the model line of its
// node, static list or layout key row where the layout knows one; an empty
// origin file where it does not.
std::vector<ModelError> LocatedProblems(const ImageVerification& verification, const LaidOutImage& image);

// Prints each mistake as "file:line: error: message", or as
// "tool: error: message" where its origin is not known.
void PrintModelErrors(std::FILE* out, const char* tool, const std::vector<ModelError>& errors);

}  // namespace hvl::imagegen
