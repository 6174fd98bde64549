#!/usr/bin/env bash
# Builds the benchmark suite (preset `bench`, Release) and runs it: every
# query kind through the library and through a perfect answer cache, then
# the summary table with the ratios, heap allocations per call and the time
# of a full `hvldb sweep`. Extra arguments go to the benchmark binary, e.g.
#   bash scripts/bench.sh --benchmark_filter=0x0008
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench > /dev/null
cmake --build --preset bench
build/bench/bench/hvl_bench \
    --hvldb=build/bench/tools/hvldb/hvldb \
    --sweep-runs=5 \
    --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.1 \
    "$@"
