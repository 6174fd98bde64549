// builtin_model_lines.cpp - where the built-in image's nodes come from.
#include "builtin_model_lines.h"

#include <span>
#include <string>

#include "builder/node_origins.h"

namespace hvldb {

NodeLocator BuiltinModelLines(const hvl::DatabaseImage& image) {
    const std::span<const hvl::imagegen::NodeOrigin> origins = hvl::imagegen::BuiltinNodeOrigins();
    // A table whose size differs from the image's node count was written for another image, so no
    // node gets a line.
    if (origins.size() != image.nodeCount) return NoModelLines();
    return [origins](uint32_t node) -> std::optional<std::string> {
        if (node >= origins.size() || origins[node].line == 0) return std::nullopt;
        return std::string(origins[node].file) + ":" + std::to_string(origins[node].line);
    };
}

}  // namespace hvldb
