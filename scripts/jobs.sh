# shellcheck shell=bash
# jobs.sh - sourced by the scripts that build or test: every build and test
# run uses every core of the machine. The presets fix no job count; CMake's
# builds and CTest read these two (set them beforehand to run with fewer).
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
