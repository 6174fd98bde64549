// bench_runs.h - the timed runs: each case through the library and through
// both caches, registered as lib/ID, cache/ID and ideal/ID.
#pragma once

#include <vector>

#include "answer_cache.h"
#include "bench_case.h"
#include "ideal_cache.h"

namespace hvlbench {

// Registers the three runs of every case, case by case. cases and both
// caches must outlive the benchmark run.
void RegisterRuns(const std::vector<Case>& cases, const AnswerCache& cache, const IdealCache& ideal);

}  // namespace hvlbench
