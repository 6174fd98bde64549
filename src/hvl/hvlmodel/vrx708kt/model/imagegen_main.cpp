// imagegen_main.cpp - hvl_imagegen: builds the model database, lays it out,
// verifies it and writes the generated tables.
//
// Usage: hvl_imagegen OUTPUT.cpp [ORIGINS.cpp [CATALOGUE.cpp]]
// ORIGINS.cpp, for the tools, gets the model line behind each node, and
// CATALOGUE.cpp what the model says each item and setting is.
// Any mistake in the model or any violated invariant is printed as
// "file:line: error: ..." naming the model line behind the node, and the
// output is not written, so the build stops.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "verifier/image_verifier.h"
#include "builder/catalogue_emitter.h"
#include "builder/image_emitter.h"
#include "builder/image_layout.h"
#include "builder/located_problems.h"
#include "model/model.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: hvl_imagegen OUTPUT.cpp [ORIGINS.cpp [CATALOGUE.cpp]]\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string originsOutput = argc >= 3 ? argv[2] : "";
    const std::string catalogueOutput = argc == 4 ? argv[3] : "";
    // Never leave an outdated image behind a failure.
    std::remove(output.c_str());
    if (!originsOutput.empty()) std::remove(originsOutput.c_str());
    if (!catalogueOutput.empty()) std::remove(catalogueOutput.c_str());

    const hvl::imagegen::ImageModel model = hvl::imagegen::DescribeModel();
    hvl::imagegen::LaidOutImage image;
    std::vector<hvl::imagegen::ModelError> errors;
    const bool laidOut = hvl::imagegen::LayOutImage(model, image, errors);
    // Every item described, in the form its answer has.
    const bool catalogued = hvl::imagegen::CheckCatalogue(model, errors);
    hvl::imagegen::PrintModelErrors(stderr, "hvl_imagegen", errors);
    if (!laidOut || !catalogued) {
        return 1;
    }

    const hvl::ImageVerification verification = hvl::VerifyImage(image.tables.View());
    hvl::imagegen::PrintModelErrors(stderr, "hvl_imagegen", hvl::imagegen::LocatedProblems(verification, image));
    if (!verification.Passed()) {
        return 1;
    }

    if (!WriteFile(output, hvl::imagegen::EmitImageSource(image))) {
        std::fprintf(stderr, "hvl_imagegen: error: cannot write %s\n", output.c_str());
        return 1;
    }
    if (!originsOutput.empty() && !WriteFile(originsOutput, hvl::imagegen::EmitOriginsSource(image))) {
        std::fprintf(stderr, "hvl_imagegen: error: cannot write %s\n", originsOutput.c_str());
        return 1;
    }
    if (!catalogueOutput.empty() &&
        !WriteFile(catalogueOutput, hvl::imagegen::EmitCatalogueSource(model))) {
        std::fprintf(stderr, "hvl_imagegen: error: cannot write %s\n", catalogueOutput.c_str());
        return 1;
    }
    const hvl::ImageFigures& f = verification.figures;
    std::printf("hvl_imagegen: %u nodes, %u items; pools int32 %u, int16 %u, bytes %u, strings %u; "
                "nesting %u\n",
                f.nodeCount, f.itemCount, f.int32Count, f.int16Count, f.byteCount, f.stringCount,
                f.maxDepth);
    return 0;
}
