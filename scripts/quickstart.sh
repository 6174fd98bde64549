#!/usr/bin/env bash
# Installs only what building the library and hvldb needs, builds just those
# (preset quickstart: Release, no tests, in build/quickstart) and asks the
# library a real question with hvldb: the choice list of item 0x1012 (the
# choices of setting 7) under settings 52 = 0 and 5 = 1.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/install-deps.sh --quickstart
cmake --preset quickstart >/dev/null
cmake --build --preset quickstart
./build/quickstart/tools/hvldb/hvldb query drv 0x1012 -s 52=0 -s 5=1
