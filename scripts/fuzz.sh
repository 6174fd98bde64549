#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 60) from
# the kept corpus; a long run is `bash scripts/fuzz.sh 1200`. New inputs go
# to build/fuzz/new-<target>, not into the repository; a crash leaves its
# input in build/fuzz/ and fails the run.
# Add a fixed crash's input to fuzz/corpus/<name>/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in access image store; do
    # The store's files are text lines; the image targets speak node kinds.
    dict=fuzz/hvl.dict
    [ "$target" = store ] && dict=fuzz/store.dict
    scratch=build/fuzz/new-$target
    mkdir -p "$scratch"
    echo "== fuzz_$target for ${seconds}s"
    ./build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
        -dict="$dict" -artifact_prefix=build/fuzz/ "$scratch" fuzz/corpus/$target 2>&1 | tail -n 12
done
