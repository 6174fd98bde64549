#!/usr/bin/env bash
# Installs what is missing, builds the library and its tools and asks the
# library a real question with hvldb: the choice list of item 0x1012 (the
# choices of setting 7) under settings 52 = 0 and 5 = 1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
./build/default/tools/hvldb/hvldb query drv 0x1012 -s 52=0 -s 5=1
