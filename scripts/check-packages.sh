#!/usr/bin/env bash
# The Debian packages end to end: builds them (preset package, build/package),
# checks them with lintian (any error fails), installs them into this machine
# with apt-get, builds and runs tests/consumer against /usr with CMake's
# find_package and with pkg-config, runs hvldb from /usr/bin, completes it
# with its installed bash completion, renders its manual page and compares
# the version it names with the installed header's, and removes the packages
# again, also when a step fails. Needs root (or
# sudo); refuses to run where the packages are installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(libhvl-vrx708kt1 libhvl-vrx708kt-dev hvldb)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

fail() { echo "check-packages: $*" >&2; exit 1; }

for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        fail "$package is installed on this machine already; remove it first"
    fi
done

rm -rf build/package/packages
cmake --workflow --preset package >/dev/null
debs=(build/package/packages/*.deb)
[ ${#debs[@]} -eq ${#packages[@]} ] || fail "expected ${#packages[@]} packages, found: ${debs[*]}"

echo "check-packages: lintian"
lintian --fail-on error "${debs[@]}"

work=$(mktemp -d)
cleanup() {
    "${sudo_cmd[@]}" apt-get purge -y -q "${packages[@]}" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
echo "check-packages: installing ${debs[*]}"
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${debs[@]/#/./}" >/dev/null

echo "check-packages: find_package from /usr"
cmake -S tests/consumer -B "$work/cmake-build" >/dev/null
grep -qx 'hvl_vrx708kt_DIR:PATH=/usr/lib/.*' "$work/cmake-build/CMakeCache.txt" ||
    fail "find_package did not find the package below /usr/lib"
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer"

echo "check-packages: pkg-config from /usr"
pc=$(pkg-config --path hvl_vrx708kt)
case "$pc" in /usr/lib/*) ;; *) fail "pkg-config found $pc, not the package's file" ;; esac
grep -q pcfiledir "$pc" && fail "$pc finds its prefix through pcfiledir; below /usr it names /usr"
# shellcheck disable=SC2046
cc -std=c11 -Wall -Wextra -Werror tests/consumer/consumer.c -o "$work/consumer-pc" \
    $(pkg-config --cflags --libs hvl_vrx708kt)
"$work/consumer-pc"   # the library from the linker's own path, no LD_LIBRARY_PATH

echo "check-packages: hvldb, its completion and its manual page"
[ "$(command -v hvldb)" = /usr/bin/hvldb ] || fail "hvldb is not /usr/bin/hvldb"
/usr/bin/hvldb query root 0x0002 >/dev/null
completion=/usr/share/bash-completion/completions/hvldb
[ -f "$completion" ] || fail "$completion is not installed"
# shellcheck disable=SC2016
offered=$(bash --norc --noprofile -c 'source "$1" && COMP_WORDS=(hvldb q) && COMP_CWORD=1 && _hvldb &&
    echo "${COMPREPLY[*]}"' completion "$completion")
[ "$offered" = query ] || fail "the installed completion offers '$offered' for 'hvldb q'"
page=/usr/share/man/man1/hvldb.1.gz
if [ ! -e "$page" ]; then
    # This machine's dpkg leaves manual pages out (path-exclude): the
    # package's own copy is rendered instead.
    dpkg-deb -x build/package/packages/hvldb_*.deb "$work/hvldb-deb"
    page=$work/hvldb-deb/usr/share/man/man1/hvldb.1.gz
fi
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man-warnings")
[ ! -s "$work/man-warnings" ] || fail "the manual page renders with warnings: $(cat "$work/man-warnings")"
version=$(sed -n 's/^#define HVL_VRX708KT_VERSION_STRING "\(.*\)"$/\1/p' /usr/include/hvl_vrx708kt/hvlapi_version.h)
[ -n "$version" ] || fail "no version in /usr/include/hvl_vrx708kt/hvlapi_version.h"
grep -q "^hvl-vrx708kt $version " <<<"$rendered" || fail "the manual page does not name version $version"
echo "check-packages: passed (version $version)"
