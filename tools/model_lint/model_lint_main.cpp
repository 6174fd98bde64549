// model_lint_main.cpp - hvl_model_lint: the build's check of the model for
// meaning, run after the generator: the model laid out as the generator lays
// it out, then every lint rule over that image.
//
// Usage: hvl_model_lint ACCEPTED_FINDINGS
// Each finding is printed at the model line at fault; the exit status is 1
// when one is not in ACCEPTED_FINDINGS (so the build stops), 2 for a file
// that cannot be parsed, 3 for one that cannot be read. The model is linked
// in: the build links this program with the model it is building.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "builder/image_layout.h"
#include "builder/located_problems.h"
#include "lint.h"
#include "lint_report.h"
#include "model/model.h"
#include "model_lines.h"
#include "verifier/image_verifier.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hvl_model_lint ACCEPTED_FINDINGS\n");
        return 2;
    }
    std::string error;
    int refused = 0;
    const auto accepted = hvldb::LoadAcceptedFindings(argv[1], &error, &refused);
    if (!accepted) {
        std::fprintf(stderr, "hvl_model_lint: accepted findings: %s\n", error.c_str());
        return refused;
    }
    const hvl::imagegen::ImageModel model = hvl::imagegen::DescribeModel();
    hvl::imagegen::LaidOutImage image;
    std::vector<hvl::imagegen::ModelError> errors;
    const bool laidOut = hvl::imagegen::LayOutImage(model, image, errors);
    hvl::imagegen::PrintModelErrors(stderr, "hvl_model_lint", errors);
    // A model the generator refuses is not checked for meaning: its
    // mistakes are the ones to fix first.
    const hvl::ImageVerification verification =
        laidOut ? hvl::VerifyImage(image.tables.View()) : hvl::ImageVerification{};
    hvl::imagegen::PrintModelErrors(stderr, "hvl_model_lint", hvl::imagegen::LocatedProblems(verification, image));
    if (!laidOut || !verification.Passed()) {
        std::fprintf(stderr, "hvl_model_lint: the model does not make a valid image\n");
        return 1;
    }
    return hvldb::ReportFindings(hvldb::LintImage(image.tables.View()), *accepted, hvldb::LaidOutModelLines(image),
                                 false, "hvl_model_lint", std::cout, std::cerr);
}
