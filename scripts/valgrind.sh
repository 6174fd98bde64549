#!/usr/bin/env bash
# Runs the test executables of the default build under valgrind memcheck:
# any memory error or leak fails the run, and so does a test executable the
# build did not make.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
if [ ! -d "$build/tests" ]; then
    echo "valgrind.sh: $build/tests not found: build the default preset first" >&2
    exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# Memcheck runs one thread at a time, so no share of the machine between
# threads holds there, and it checks every forked child for the blocks of the
# threads the child did not inherit: the two tests that measure exactly that
# run in the default and sanitizer builds instead.
not_under_memcheck="PrinterHandles.AChildForkedWhileThreadsCallByNameAnswers:PrinterHandles.OpensGoOnWhileManyThreadsRead"
for test in hvl_engine_tests hvl_drv_tests hvl_image_tests hvl_platform_tests hvl_text_tests; do
    binary=$(find "$build/tests" -type f -name "$test" -perm -u+x | head -n 1)
    if [ -z "$binary" ]; then
        echo "valgrind.sh: $test not found under $build/tests: build the default preset first" >&2
        status=1
        continue
    fi
    echo "== valgrind $test"
    if ! valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
            --errors-for-leak-kinds=definite,indirect,possible "$binary" --gtest_brief=1 --gtest_filter="-$not_under_memcheck" >"$log" 2>&1; then
        cat "$log"
        status=1
    else
        tail -n 3 "$log"
    fi
done
exit $status
