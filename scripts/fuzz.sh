#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each from the kept corpus.
#   bash scripts/fuzz.sh [SECONDS]       each target for SECONDS (default 60)
#   bash scripts/fuzz.sh --within TOTAL  one long run: TOTAL seconds shared
#                                        so that the slower targets get more
# The shares follow each target's speed (fuzz_store reads a file per input,
# fuzz_image checks a whole image): an hour gives each of them well over
# 10 M executions on a two-core machine. New inputs go to
# build/fuzz/new-<target>, not into the repository; a crash leaves its input
# in build/fuzz/ and fails the run. Add a fixed crash's input to
# fuzz/corpus/<name>/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(access image store)
declare -A share=([access]=100 [image]=100 [store]=100)
total=""
case "${1:-}" in
    --within)
        total=${2:?"--within needs a number of seconds"}
        share=([access]=10 [image]=25 [store]=65) ;;
    "") ;;
    *) per=$1 ;;
esac
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in "${targets[@]}"; do
    if [ -n "$total" ]; then
        seconds=$(( total * ${share[$target]} / 100 ))
    else
        seconds=${per:-60}
    fi
    # The store's files are text lines; the image targets speak node kinds.
    dict=fuzz/hvl.dict
    [ "$target" = store ] && dict=fuzz/store.dict
    scratch=build/fuzz/new-$target
    mkdir -p "$scratch"
    log=build/fuzz/fuzz_$target.log
    echo "== fuzz_$target for ${seconds}s (full output in $log)"
    status=0
    ./build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
        -dict="$dict" -artifact_prefix=build/fuzz/ "$scratch" fuzz/corpus/$target \
        >"$log" 2>&1 || status=$?
    # The last coverage line (cov: edges, ft: features, corp: inputs) and
    # the final figures; a crash's report in full.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    if [ "$status" -ne 0 ]; then cat "$log"; exit "$status"; fi
    grep '^stat::' "$log"
done
