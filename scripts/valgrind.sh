#!/usr/bin/env bash
# Runs every test program of the default build under valgrind memcheck, as
# CTest lists them (scripts/memcheck-runs.cmake): each GoogleTest program once
# with all its tests, and every other test's command as CTest runs it (the
# fuzz targets' replays, the README's examples, hvldb and hvl_query on their
# test arguments). Any memory error or leak fails the run, and so does a test
# that fails under memcheck or a listed program the build did not make. Only
# the test programs themselves are checked, not the processes they start.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "valgrind.sh: $build has no tests: build the default preset first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ctest --test-dir "$build" --show-only=json-v1 >"$work/tests.json"
cmake -DTESTS="$work/tests.json" -DBUILD="$build" -DOUTPUT="$work/runs" -P scripts/memcheck-runs.cmake
if [ ! -s "$work/runs" ]; then
    echo "valgrind.sh: CTest lists no test program in $build: build the default preset first" >&2
    exit 1
fi

# Tests left to the default and sanitizer builds, each for what memcheck
# cannot give it:
not_under_memcheck=(
    # Memcheck runs one thread at a time: no share of the machine between threads holds.
    PrinterHandles.OpensGoOnWhileManyThreadsRead
    # Memcheck checks every forked child for the blocks of the threads it did not inherit.
    PrinterHandles.AChildForkedWhileThreadsCallByNameAnswers
    PrinterHandles.AChildForkedWhileThreadsCallEveryBuiltinItemAnswersThemAll
    # Half a billion pins of one printer: seconds natively, hours under memcheck.
    PrinterHandleRaces.APrinterRefusesAReaderPastTheMostItCounts
    # A child's peak resident size counts the memcheck process it was forked from.
    HvldbSweep.JsonLinesOfTheWholeCatalogueStayUnder20MegabytesResident
    # Lays out the largest tree twice: minutes inside the graph-layout
    # library; our drawing code is checked here by the smaller drawings.
    ExplainDrawing.HighlightNamesTheAnsweringLeaf
    # hvldb lint over the whole built-in model: minutes under memcheck; the
    # rules are checked here on the fixture models of hvldb_lint_tests.
    Lint.TheBuiltInModelHasOnlyAcceptedFindings
    # Drives a browser over a report that hvldb writes natively: memcheck
    # would check only the driver.
    HvldbReport.InBrowser
)
gtest_filter="-$(IFS=:; echo "${not_under_memcheck[*]}")"

memcheck=(valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible
          --errors-for-leak-kinds=definite,indirect,possible
          # The font and graph-layout libraries behind hvldb's drawings keep
          # caches for the life of the process.
          --suppressions="$PWD/tests/tools/graphviz.memcheck.supp")
log="$work/log"
status=0
started=$SECONDS
while IFS=$'\x1f' read -r -a run; do
    kind=${run[0]} unit=${run[1]} directory=${run[2]:-$PWD} pass=${run[4]}
    IFS=$'\x1e' read -r -a environment <<<"${run[3]}"
    argv=("${run[@]:5}")
    if [[ " ${not_under_memcheck[*]} " == *" $unit "* ]]; then
        continue
    fi
    if [ ! -x "${argv[0]}" ]; then
        echo "valgrind.sh: ${argv[0]} not found: build the default preset first" >&2
        status=1
        continue
    fi
    if [ "$kind" = gtest ]; then
        argv+=(--gtest_brief=1 "--gtest_filter=$gtest_filter")
    fi
    since=$SECONDS
    result=0
    (cd "$directory" && env "${environment[@]}" "${memcheck[@]}" "${argv[@]}") </dev/null >"$log" 2>&1 || result=$?
    # A test with output patterns passes on them whatever its exit status, as
    # under CTest; memcheck's own verdict is its exit status 99.
    passed=true
    if [ "$result" -eq 99 ]; then
        passed=false
    elif [ -n "$pass" ]; then
        IFS=$'\x1e' read -r -a patterns <<<"$pass"
        grep_patterns=()
        for pattern in "${patterns[@]}"; do grep_patterns+=(-e "$pattern"); done
        grep -qE "${grep_patterns[@]}" "$log" || passed=false
    elif [ "$result" -ne 0 ]; then
        passed=false
    fi
    echo "== valgrind $unit ($((SECONDS - since)) s)"
    if [ "$passed" = true ]; then
        if [ "$kind" = gtest ]; then tail -n 2 "$log"; fi
    else
        cat "$log"
        status=1
    fi
done <"$work/runs"
echo "== valgrind: $((SECONDS - started)) s"
exit $status
