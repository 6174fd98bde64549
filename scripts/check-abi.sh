#!/usr/bin/env bash
# Compares the interface of the shipped library with the record committed in
# abi/: the exported functions with their parameter types, and the layouts of
# the public records (RequestRecord, ChoiceEntry). Any difference fails with
# abidiff's report. The library comes from the `package` build (-O2 with debug
# information); the records also from a small probe compiled against hvlapi.h.
#
#   check-abi.sh [BUILD_DIR]            compare (default build/package)
#   check-abi.sh --update [BUILD_DIR]   rewrite the record after a deliberate,
#                                       version-bumped change of the interface
set -euo pipefail
cd "$(dirname "$0")/.."
update=false
if [ "${1:-}" = --update ]; then
    update=true
    shift
fi
build_dir=${1:-build/package}
library=$build_dir/src/hvl/hvlapi/vrx708kt/libhvl_vrx708kt.so.1
[ -e "$library" ] || { echo "check-abi: $library is not built (cmake --build --preset package)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

headers=$work/include
mkdir -p "$headers"
cp src/hvl/hvlapi/vrx708kt/hvlapi.h "$headers/"
cc -std=c11 -g -O0 -shared -fPIC -I"$headers" abi/public_records.c -o "$work/libhvl_public_records.so"

# The corpus of one binary, without paths, line numbers or the library's own
# translation units (left empty by the suppressions), so that the record
# changes only with the interface.
corpus() {
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --drop-undefined-syms \
        --drop-private-types --headers-dir "$headers" --suppressions abi/abi.supp "$1" |
        awk '/^  <abi-instr .*>$/ { held = $0; next }
             held != "" && /^  <\/abi-instr>$/ { held = ""; next }
             held != "" { print held; held = "" }
             { print }'
}

status=0
for pair in "hvl_vrx708kt:$library" "public_records:$work/libhvl_public_records.so"; do
    name=${pair%%:*}
    binary=${pair#*:}
    record=abi/$name.abi
    corpus "$binary" >"$work/$name.abi"
    if $update; then
        cp "$work/$name.abi" "$record"
        echo "check-abi: wrote $record"
        continue
    fi
    if ! abidiff --no-show-locs --harmless "$record" "$work/$name.abi" >"$work/$name.report"; then
        echo "check-abi: the interface differs from $record:" >&2
        cat "$work/$name.report" >&2
        status=1
    fi
done
if [ $status -ne 0 ]; then
    echo "check-abi: a deliberate change bumps the version and rewrites the record:" \
         "bash scripts/check-abi.sh --update (see CONTRIBUTING.md)" >&2
    exit 1
fi
$update || echo "check-abi: passed"
