#!/usr/bin/env bash
# Installs what is missing, builds the library and asks it for a real item:
# the driver version text, item 0x0002 of the Root partition.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
./build/default/tools/hvl_query root 0x0002
