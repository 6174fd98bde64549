#!/usr/bin/env bash
# The notices of others' work against what the shipped binaries contain
# (scripts/third-party.sh):
#   notices_test.sh BUILD FOREIGN_ARCHIVE NOTICES=BINARY=MAP...
# For each binary, NOTICES (the file shipped with it; "generated" for the
# Windows kit's THIRD-PARTY-NOTICES.txt, written here from all the maps as
# the packaging writes it) must name every component the binary contains.
# Then the faults the check exists for, each of which must fail it:
#   - the link takes a member of FOREIGN_ARCHIVE, a static library of
#     others' that the table knows nothing of;
#   - a notice leaves out one component the binary contains (each in turn).
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/third-party.sh
build=$1 foreign=$2
shift 2
work=$(mktemp -d)
faults=()
cleanup() {
    rm -rf "$work"
    [ ${#faults[@]} -eq 0 ] || rm -f "${faults[@]}"
}
trap cleanup EXIT
fail() {
    echo "notices_test: $*" >&2
    exit 1
}

generated=()
for entry in "$@"; do
    rest=${entry#*=}
    [ "${entry%%=*}" = generated ] && generated+=("$rest")
done
if [ ${#generated[@]} -gt 0 ]; then
    bash "$script" notices "$work/THIRD-PARTY-NOTICES.txt" "$build" "${generated[@]}"
fi

for entry in "$@"; do
    notices=${entry%%=*}
    rest=${entry#*=}
    binary=${rest%%=*}
    map=${rest#*=}
    [ "$notices" = generated ] && notices=$work/THIRD-PARTY-NOTICES.txt

    bash "$script" check "$notices" "$build" "$map" ||
        fail "$binary: its notices ($notices) do not name all it contains"

    # A foreign static library in the link. The map stays in its own folder:
    # the paths it names are relative to that folder.
    fault=$map.foreign-archive
    faults+=("$fault")
    { cat "$map"; echo " .text 0x0 0x10 $foreign(foreign.o)"; } >"$fault"
    if bash "$script" check "$notices" "$build" "$fault" 2>"$work/foreign.log"; then
        fail "$binary: the check passed a link that takes $foreign, which no notice names"
    fi
    grep -q "names under no component" "$work/foreign.log" ||
        { cat "$work/foreign.log" >&2; fail "$binary: the check failed on $foreign for another reason"; }

    # Each component the binary contains, its notice left out.
    contained=$(bash "$script" contents "$build" "$map" | awk -F'|' '$1 == "notice" { print $2 }')
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        grep -vxF "Component: $name" "$notices" | grep -vxF " Component: $name" >"$work/short.txt" || true
        if bash "$script" check "$work/short.txt" "$build" "$map" 2>"$work/short.log"; then
            fail "$binary: the check passed notices that leave out $name"
        fi
        grep -qF "$name (in the binary" "$work/short.log" ||
            { cat "$work/short.log" >&2; fail "$binary: leaving out $name failed for another reason"; }
    done <<<"$contained"
    echo "$binary: ${contained:-no component of others}" | tr '\n' ';' | sed 's/;$/\n/'
done
