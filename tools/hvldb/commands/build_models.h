// build_models.h - the model of another build of the library, learnt from
// that build's own hvldb: a loaded library shows nothing but its entry
// points, so the requests its model tells apart come from the hvldb built
// with it (`sweep --jsonl`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "partitions.h"
#include "sweep_walk.h"

namespace hvldb {

// One request a model's sweep asks.
struct ModelRequest {
    const PartitionInfo* partition;
    uint16_t id;
    Assignment assignment;
};

// The places where the hvldb of the build that holds library would be, in
// the order they are tried: the build tree's tools/hvldb/ (the folder with
// CMakeCache.txt above the library), beside the library (a Windows kit's
// bin/), and the prefix's bin/ (lib/ or lib/<triplet>/ under it).
std::vector<std::string> HvldbCandidates(const std::string& library);

// The first candidate that exists, or nothing.
std::optional<std::string> FindHvldbOf(const std::string& library);

// Whether path names the running program: its model is the built-in one.
bool IsThisProgram(const std::string& path);

// The path in the form two names of one file share, where it can be found.
std::string CanonicalPath(const std::string& path);

// Runs hvldb's `sweep --jsonl` and reads the requests it asks. False, with
// *error saying why, when it cannot be run or prints what is no sweep.
[[nodiscard]] bool ReadModelRequests(const std::string& hvldb, std::vector<ModelRequest>* requests,
                                     std::string* error);

}  // namespace hvldb
