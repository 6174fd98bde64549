#!/usr/bin/env bash
# Builds the benchmark suite (preset `bench`, Release) and runs it: every
# query kind through the library, through a whole-request answer cache and
# through an ideal cache keyed on just what the item reads, then the summary
# table with both ratios, heap allocations per call and the time of a full
# `hvldb sweep`; then what naming a printer costs a call, over the real
# printer-data store (by name against without a name, and by name against
# by handle); and last the stripped size of the shared library. Extra
# arguments go to the first benchmark binary, e.g.
#   bash scripts/bench.sh --benchmark_filter=0x0008
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
cmake --preset bench > /dev/null
cmake --build --preset bench
build/bench/bench/hvl_bench \
    --hvldb=build/bench/tools/hvldb/hvldb \
    --sweep-runs=5 \
    --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.1 \
    "$@"
# What naming a printer costs, over the real printer-data store.
build/bench/bench/hvl_printer_bench \
    --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.1
# The library as it ships: a stripped copy of the Release build.
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" build/bench/src/hvl/hvlapi/vrx708kt/libhvl_vrx708kt.so.*.*.*
echo
echo "stripped libhvl_vrx708kt.so: $(stat -c %s "$stripped") bytes"
