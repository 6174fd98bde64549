#!/usr/bin/env bash
# Builds and runs the full test suite: the default build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset default
bash scripts/check-install.sh build/default
cmake --workflow --preset asan
