// verification_text.h - the image verifier's findings as `hvldb check`
// prints them, so that the report's check page shows the same text.
#pragma once

#include <ostream>

#include "verifier/image_verifier.h"

namespace hvldb {

// The figures and the verdict line on out, each problem on err.
void PrintVerification(const hvl::ImageVerification& verification, std::ostream& out, std::ostream& err);

}  // namespace hvldb
