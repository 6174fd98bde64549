#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds and runs the
# consumer program against it twice: with CMake's find_package and with
# pkg-config. Then builds it once more with the source tree added to its own
# build (add_subdirectory), linking the alias target.
# Usage: scripts/check-install.sh [BUILD_DIR] (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
build_dir=${1:-build/default}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libhvl_vrx708kt.so.1' -print -quit)")
test -n "$libdir" || { echo "check-install: libhvl_vrx708kt.so.1 was not installed" >&2; exit 1; }
test -x "$prefix/bin/hvldb" || { echo "check-install: hvldb was not installed" >&2; exit 1; }

echo "check-install: find_package"
cmake -S tests/consumer -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer"

echo "check-install: pkg-config"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
cc -std=c11 -Wall -Wextra -Werror tests/consumer/consumer.c -o "$work/consumer-pc" \
    $(pkg-config --cflags --libs hvl_vrx708kt)
LD_LIBRARY_PATH="$libdir" "$work/consumer-pc"

"$prefix/bin/hvldb" query root 0x0002 >/dev/null

echo "check-install: add_subdirectory"
# The compiler launcher of the build checked (ccache, say) serves this build too.
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
cmake -S tests/consumer/subproject -B "$work/subproject" -DHVL_SOURCE_DIR="$PWD" \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher"} >/dev/null
cmake --build "$work/subproject" >/dev/null
"$work/subproject/consumer"
echo "check-install: passed"
