// node_origins.h - the model line behind each node and side-table row of the
// built-in image, for the tools: hvl_imagegen writes the tables beside the
// image's, into a library the tools link and the shipped library never does.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hvl::imagegen {

// A node's model line; file is relative to the model's source folder's
// parent ("model/model_drv.cpp"), line 0 where no model line made the node.
struct NodeOrigin {
    const char* file;
    uint32_t line;
};

// One origin per node of the built-in image, by node index.
std::span<const NodeOrigin> BuiltinNodeOrigins();
// One origin per static choice list, and per layout key row, of the
// built-in image, in the order of its tables.
std::span<const NodeOrigin> BuiltinChoiceListOrigins();
std::span<const NodeOrigin> BuiltinLayoutKeyOrigins();

// A model path as the compiler named it, from its "model/" folder on
// ("/src/.../vrx708kt/model/model_drv.cpp" -> "model/model_drv.cpp"); any
// other path is kept whole.
std::string ModelRelativePath(const std::string& path);

}  // namespace hvl::imagegen
