#!/usr/bin/env bash
# Runs the test executables of the default build under valgrind memcheck:
# any memory error or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
status=0
for test in hvl_engine_tests hvl_drv_tests hvl_image_tests hvl_platform_tests; do
    binary=$(find "$build/tests" -type f -name "$test" -perm -u+x | head -n 1)
    [ -n "$binary" ] || continue
    echo "== valgrind $test"
    if ! valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect,possible \
            --errors-for-leak-kinds=definite,indirect,possible "$binary" --gtest_brief=1 >/tmp/hvl-valgrind.log 2>&1; then
        cat /tmp/hvl-valgrind.log
        status=1
    else
        tail -n 3 /tmp/hvl-valgrind.log
    fi
done
exit $status
