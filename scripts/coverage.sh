#!/usr/bin/env bash
# Builds with coverage counters, runs every test and reports the line and
# branch coverage of the shipped library's sources (src/hvl/hvlapi). The
# model, its generator and the verifier (src/hvl/hvlmodel) run at build time
# and in the tools only, so they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
find build/coverage -name '*.gcda' -delete 2>/dev/null || true
cmake --workflow --preset coverage
gcovr --root . --filter 'src/hvl/hvlapi/' --exclude-unreachable-branches --exclude-throw-branches --print-summary \
      --txt build/coverage/coverage.txt build/coverage
gcovr --root . --filter 'src/hvl/hvlapi/' --exclude-unreachable-branches --exclude-throw-branches --branches \
      --txt build/coverage/branches.txt build/coverage >/dev/null
echo "Reports: build/coverage/coverage.txt (lines), build/coverage/branches.txt (branches)"
