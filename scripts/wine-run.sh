#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix, quietly and the same
# way every time: the build's emulator for the image generator and the tests.
# The program's output is shown when it has ended.
#
#   wine-run.sh WINE64 PREFIX PROGRAM [ARGUMENTS...]
#
# The prefix is created on first use, once even when several programs start
# together (CTest runs tests in parallel). Wine's own chatter is off; its
# loader errors (a DLL that cannot be found or loaded) still show.
set -euo pipefail

wine=$1
prefix=$(realpath -m "$2")  # Wine takes only an absolute prefix
shift 2

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all,err+module}
# No prompts for the .NET and HTML engines a fresh prefix would offer.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [ ! -e "$prefix/.hvl-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$prefix/.hvl-ready" ]; then
        "$wine" wineboot --init >/dev/null 2>&1 || true
        wineserver=$(dirname "$wine")/wineserver
        [ -x "$wineserver" ] || wineserver=wineserver
        "$wineserver" -w
        [ -e "$prefix/system.reg" ] || { echo "wine-run.sh: could not create the Wine prefix $prefix" >&2; exit 1; }
        touch "$prefix/.hvl-ready"
    fi
    exec 9>&-
fi

# The first program of a Wine session also starts the session's background
# processes (services, RPC and device managers), which inherit its output and
# keep it open until the session ends. A caller that reads the output to its
# end (CTest, execute_process) would wait for the whole session, so the
# program writes to files of its own, shown once it has ended.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
status=0
"$wine" "$@" >"$output" 2>"$errors" || status=$?
cat "$output"
cat "$errors" >&2
exit "$status"
