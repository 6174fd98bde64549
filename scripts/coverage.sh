#!/usr/bin/env bash
# Builds with coverage counters, runs every test and reports the line and
# branch coverage of the library sources. The model under image/ and its
# generator run at build time only (when the model changes), so they are
# left out.
set -euo pipefail
cd "$(dirname "$0")/.."
find build/coverage -name '*.gcda' -delete 2>/dev/null || true
cmake --workflow --preset coverage
gcovr --root . --filter 'src/' --exclude 'src/hvl/hvlapi/vrx708kt/image/' --exclude-unreachable-branches --exclude-throw-branches --print-summary \
      --txt build/coverage/coverage.txt build/coverage
gcovr --root . --filter 'src/' --exclude 'src/hvl/hvlapi/vrx708kt/image/' --exclude-unreachable-branches --exclude-throw-branches --branches \
      --txt build/coverage/branches.txt build/coverage >/dev/null
echo "Reports: build/coverage/coverage.txt (lines), build/coverage/branches.txt (branches)"
