#!/usr/bin/env bash
# Builds with coverage counters, runs every test and reports the line and
# branch coverage of the shipped library's sources (src/hvl/hvlapi). The
# model, its generator and the verifier (src/hvl/hvlmodel) run at build time
# and in the tools only, so they are left out.
#
# Fails when either figure is below its floor in
# scripts/coverage-exceptions.txt, which also names every branch the tests
# cannot reach and why; a rise is committed there deliberately.
set -euo pipefail
cd "$(dirname "$0")/.."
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
# An assertion states what no input reaches, so its failing side is not a
# branch to cover (the coverage build is a debug build, which keeps them).
options=(--root . --filter 'src/hvl/hvlapi/' --exclude-unreachable-branches --exclude-throw-branches
         --exclude-branches-by-pattern '.*\bassert\(.*')
gcovr "${options[@]}" --print-summary --txt build/coverage/coverage.txt build/coverage | tee build/coverage/summary.txt
gcovr "${options[@]}" --branches --txt build/coverage/branches.txt build/coverage >/dev/null
echo "Reports: build/coverage/coverage.txt (lines), build/coverage/branches.txt (branches)"

# From the summary's "lines: 99.1% (1431 out of 1444)": the figure cut (not
# rounded) to the floors' one decimal, so that it rises past a floor only
# when a whole tenth of a percent is won.
measured() {
    sed -n "s/^$1: [0-9.]*% (\([0-9]*\) out of \([0-9]*\)).*/\1 \2/p" build/coverage/summary.txt |
        awk '$2 > 0 { printf "%.1f", int(1000 * $1 / $2) / 10 }'
}
lines=$(measured lines)
branches=$(measured branches)
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }
status=0
if below "$lines" "$lineFloor"; then
    echo "coverage.sh: FAILED: line coverage $lines% is below the floor of $lineFloor% in $exceptions" >&2
    status=1
fi
if below "$branches" "$branchFloor"; then
    echo "coverage.sh: FAILED: branch coverage $branches% is below the floor of $branchFloor% in $exceptions;" \
         "cover the new branches, or name each one that no test can reach there with the reason" >&2
    status=1
fi
if [ "$status" -eq 0 ] && { below "$lineFloor" "$lines" || below "$branchFloor" "$branches"; }; then
    echo "coverage.sh: coverage rose to lines $lines%, branches $branches%: raise the floors in $exceptions"
fi
exit "$status"
