// prepare.h - the set-up before any timing: each case's request built, both
// caches filled from the library's own answers and checked against it.
#pragma once

#include <vector>

#include "answer_cache.h"
#include "bench_case.h"
#include "ideal_cache.h"

namespace hvlbench {

// Builds each case's request, fills both caches with the library's answers,
// checks that both give what the library gives, and counts the library's
// heap allocations per call. False (with a message) when a case is broken:
// the library does not answer it, or a cache disagrees with the library.
// The caches point into cases, which must outlive them unresized.
bool Prepare(std::vector<Case>& cases, AnswerCache& cache, IdealCache& ideal);

}  // namespace hvlbench
