#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix, quietly and the same
# way every time: the build's emulator for the image generator and the tests.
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

exec "$wine" "$@"
