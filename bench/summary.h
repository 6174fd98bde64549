// summary.h - the table that ends a run: each case's medians, its ratios to
// both caches and its heap allocations, against the targets; and the time
// of a full hvldb sweep.
#pragma once

#include <string>
#include <vector>

#include "bench_case.h"
#include "median_collector.h"

namespace hvlbench {

// Milliseconds of each of `runs` full sweeps by the hvldb at that path
// (output discarded), sorted; empty (with a message) when a sweep fails.
std::vector<double> TimeSweeps(const std::string& hvldb, int runs);

// Prints the table for the cases that ran, then the sweeps' median if any.
void PrintSummary(const std::vector<Case>& cases, const MedianCollector& collector,
                  const std::vector<double>& sweeps);

}  // namespace hvlbench
