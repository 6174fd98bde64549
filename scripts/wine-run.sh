#!/usr/bin/env bash
# Runs a Windows program under Wine in a given prefix, quietly and the same
# way every time: CTest's emulator for the tests of the Windows build (the
# build itself runs no Windows program). The program's output is shown when
# it has ended.
#
#   wine-run.sh WINE ARCH PREFIX PROGRAM [ARGUMENTS...]
#
# WINE is the loader (/usr/lib/wine/wine64 for x64 programs,
# /usr/lib/wine/wine for x86 ones), ARCH the kind of prefix it makes (win64,
# or win32 for a prefix where every program is a 32-bit one). The prefix is
# created on first use, once even when several programs start
# together (CTest runs tests in parallel). Wine's own chatter is off; its
# loader errors (a DLL that cannot be found or loaded) still show.
set -euo pipefail

wine=$1
arch=$2
prefix=$(realpath -m "$3")  # Wine takes only an absolute prefix
shift 3

export WINEPREFIX=$prefix WINEARCH=$arch
export WINEDEBUG=${WINEDEBUG:--all,err+module}
# No prompts for the .NET and HTML engines a fresh prefix would offer.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

if [ ! -e "$prefix/.hvl-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -e "$prefix/.hvl-ready" ]; then
        "$wine" wineboot --init >/dev/null 2>&1 || true
        "$wineserver" -w
        [ -e "$prefix/system.reg" ] || { echo "wine-run.sh: could not create the Wine prefix $prefix" >&2; exit 1; }
        touch "$prefix/.hvl-ready"
    fi
    exec 9>&-
fi

# One Wine session serves a whole test run. Left to itself, Wine
# ends a session a second after its last program, and a program starting in
# that moment is cut off ("wine client error ... Connection reset by peer"),
# which a parallel test run meets now and then. So the session is kept up
# here, and a watchdog ends it once no program has run through this script
# for a minute. Each run holds the session file shared while its program
# runs; the watchdog takes it exclusively only when none does.
session=$prefix.session
if "$wineserver" -p </dev/null >/dev/null 2>&1; then  # 0: this call started the session
    (
        exec 8>>"$session"
        while sleep 15; do
            flock -n -x 8 || continue
            if [ -z "$(find "$session" -mmin -1)" ]; then
                "$wineserver" -k
                exit 0
            fi
            flock -u 8
        done
    ) </dev/null >/dev/null 2>&1 &
fi
exec 8>>"$session"
flock -s 8
touch "$session"

# The first program of a Wine session also starts the session's background
# processes (services, RPC and device managers), which inherit its output and
# keep it open until the session ends. A caller that reads the output to its
# end (CTest, execute_process) would wait for the whole session, so the
# program writes to files of its own, shown once it has ended.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
run() {
    status=0
    "$wine" "$@" >"$output" 2>"$errors" 8>&- || status=$?  # the session lock stays with this script
}
run "$@"
# Now and then (about once in two thousand starts under a parallel test run)
# Wine fails to start a program at all: it ends with an error before writing
# a single byte. Every program run here writes something when it fails, and
# the tests give the same answer every time, so such a run is tried once
# more: a real failure shows again, with its output.
if [ "$status" -ne 0 ] && [ ! -s "$output" ] && [ ! -s "$errors" ]; then
    run "$@"
fi
# Debian's 32-bit Wine (8.0) now and then crashes itself as a program ends
# (its loader killed by SIGSEGV, status 139, about once in five hundred
# starts, two or six at a time alike, after the program wrote all it had to
# say). A crash of the Windows program itself is not this: Wine catches it
# and ends the program with the exception's code. So such a run is tried
# once more, and says so: a real failure shows again.
if [ "$status" -eq 139 ]; then
    echo "wine-run.sh: Wine's loader crashed (status 139); running $1 once more" >&2
    run "$@"
fi
touch "$session"
cat "$output"
cat "$errors" >&2
exit "$status"
