#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each from the kept corpus.
#   bash scripts/fuzz.sh [SECONDS]       each target for SECONDS (default 60)
#   bash scripts/fuzz.sh --within TOTAL  one long run: TOTAL seconds shared
#                                        by the targets' weights
# The targets, their dictionaries and weights are the lines of
# fuzz/targets.txt. New inputs go to build/fuzz/new-<target>, not into the
# repository; a crash leaves its input in build/fuzz/ and fails the run. Add
# a fixed crash's input to fuzz/corpus/<name>/ as a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
total=""
per=60
case "${1:-}" in
    --within) total=${2:?"--within needs a number of seconds"} ;;
    "") ;;
    *) per=$1 ;;
esac

# name, dictionary and weight of each target this host builds (all of them:
# the script runs off Windows).
names=() dicts=() weights=()
weight_sum=0
while read -r name dict weight _; do
    case "$name" in ""|"#"*) continue ;; esac
    names+=("$name") dicts+=("$dict") weights+=("$weight")
    weight_sum=$(( weight_sum + weight ))
done <fuzz/targets.txt

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for i in "${!names[@]}"; do
    target=${names[$i]}
    if [ -n "$total" ]; then
        seconds=$(( total * ${weights[$i]} / weight_sum ))
        # libFuzzer takes 0 as no limit at all.
        [ "$seconds" -ge 1 ] || seconds=1
    else
        seconds=$per
    fi
    scratch=build/fuzz/new-$target
    mkdir -p "$scratch"
    log=build/fuzz/fuzz_$target.log
    echo "== fuzz_$target for ${seconds}s (full output in $log)"
    status=0
    ./build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 \
        -dict="fuzz/${dicts[$i]}" -artifact_prefix=build/fuzz/ "$scratch" fuzz/corpus/$target \
        >"$log" 2>&1 || status=$?
    # The last coverage line (cov: edges, ft: features, corp: inputs) and
    # the final figures; a crash's report in full.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    if [ "$status" -ne 0 ]; then cat "$log"; exit "$status"; fi
    grep '^stat::' "$log"
done
