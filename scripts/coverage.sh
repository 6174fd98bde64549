#!/usr/bin/env bash
# Builds with coverage counters, runs every test and reports the line and
# branch coverage of the shipped library's sources (src/hvl/hvlapi). The
# model, its generator and the verifier (src/hvl/hvlmodel) run at build time
# and in the tools only, so they are left out.
#
# Fails when either figure is below its floor in
# scripts/coverage-exceptions.txt, which also names every branch the tests
# cannot reach and why; a rise is committed there deliberately.
#
#   bash scripts/coverage.sh --corpora   what the kept fuzz corpora alone
#                                        reach of the library (no floors):
#                                        each fuzz target's replay over its
#                                        corpus, nothing else
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
# An assertion states what no input reaches, so its failing side is not a
# branch to cover (the coverage build is a debug build, which keeps them).
options=(--root . --filter 'src/hvl/hvlapi/' --exclude-unreachable-branches --exclude-throw-branches
         --exclude-branches-by-pattern '.*\bassert\(.*')
# The counters of the library and of the programs that test it. hvldb's own
# objects (build/coverage/tools) are left out: the library's header templates
# (the image graph's visitors) have an instance there per hvldb visitor, and
# what hvldb's walks over the built-in image leave of those is hvldb's
# coverage, not the library's.
counters=(build/coverage/src build/coverage/testing build/coverage/tests build/coverage/fuzz)

if [ "${1:-}" = "--corpora" ]; then
    names=()
    while read -r name _; do
        case "$name" in ""|"#"*) continue ;; esac
        names+=("$name")
    done <fuzz/targets.txt
    cmake --preset coverage >/dev/null
    cmake --build --preset coverage --target "${names[@]/#/fuzz_}"
    find build/coverage -name '*.gcda' -delete
    for name in "${names[@]}"; do
        ./build/coverage/fuzz/fuzz_$name fuzz/corpus/$name
    done
    gcovr "${options[@]}" --print-summary --txt build/coverage/corpora.txt "${counters[@]}"
    echo "Report: build/coverage/corpora.txt (lines)"
    exit 0
fi

exceptions=scripts/coverage-exceptions.txt
floor() { awk -v key="$1" '$1 == key { print $2 }' "$exceptions"; }
lineFloor=$(floor line-floor)
branchFloor=$(floor branch-floor)
if [ -z "$lineFloor" ] || [ -z "$branchFloor" ]; then
    echo "coverage.sh: $exceptions names no line-floor or branch-floor" >&2
    exit 1
fi

find build/coverage -name '*.gcda' -delete 2>/dev/null || true
cmake --workflow --preset coverage
# gcovr holds the figures to the floors itself (each rounded to one decimal,
# and below 100 never above 99.9, as its summary prints them): exit status 2
# for lines, 4 for branches, 6 for both.
status=0
gcovr "${options[@]}" --print-summary --txt build/coverage/coverage.txt \
    --json-summary build/coverage/summary.json \
    --fail-under-line "$lineFloor" --fail-under-branch "$branchFloor" "${counters[@]}" || status=$?
gcovr "${options[@]}" --branches --txt build/coverage/branches.txt "${counters[@]}" >/dev/null
echo "Reports: build/coverage/coverage.txt (lines), build/coverage/branches.txt (branches)"

case "$status" in
    0) ;;
    2|4|6)
        if [ "$status" -ne 4 ]; then
            echo "coverage.sh: FAILED: line coverage is below the floor of $lineFloor% in $exceptions" >&2
        fi
        if [ "$status" -ne 2 ]; then
            echo "coverage.sh: FAILED: branch coverage is below the floor of $branchFloor% in $exceptions;" \
                 "cover the new branches, or name each one that no test can reach there with the reason" >&2
        fi
        exit 1 ;;
    *) echo "coverage.sh: gcovr failed ($status)" >&2; exit "$status" ;;
esac

# The figures as gcovr held them to the floors, from its JSON summary (read
# by Debian's Python, which runs gcovr itself).
figures=$(/usr/bin/python3 -c 'import json, sys
summary = json.load(open(sys.argv[1]))
print(summary["line_percent"], summary["branch_percent"])' build/coverage/summary.json)
read -r lines branches <<<"$figures"
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }
if below "$lineFloor" "$lines" || below "$branchFloor" "$branches"; then
    echo "coverage.sh: coverage rose to lines $lines%, branches $branches%: raise the floors in $exceptions"
fi
