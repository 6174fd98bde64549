// model_lines.h - where the nodes and side-table rows of an image
// come from in the model.
#pragma once

#include <string>
#include <vector>

#include "builder/image_layout.h"
#include "image/database_image.h"
#include "lint_finding.h"

namespace hvldb {

// The model line of each node and side-table row of an image as
// "model/<file>.cpp:<line>", empty where no model line made it.
struct ModelLineTables {
    std::vector<std::string> nodes;
    std::vector<std::string> choiceLists;
    std::vector<std::string> layoutKeys;
};

// A locator over tables; one that knows no model lines when the tables do
// not fit image (an image of another build).
ModelLineLocator LocatorOver(ModelLineTables tables, const hvl::DatabaseImage& image);

// The built-in image's model lines, from the tables the generator wrote
// beside it.
ModelLineLocator BuiltinModelLines(const hvl::DatabaseImage& image);

// A laid-out model's model lines, for the image its tables make.
ModelLineLocator LaidOutModelLines(const hvl::imagegen::LaidOutImage& laidOut);

}  // namespace hvldb
