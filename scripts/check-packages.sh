#!/usr/bin/env bash
# The Debian packages end to end: builds them (preset package, build/package),
# checks them with lintian at every level, pedantic and info included (a tag
# not in scripts/lintian-allowed.txt fails), checks their control areas (the
# symbols file against the library's version script, the ldconfig trigger
# without maintainer scripts, Multi-Arch) and their documentation, installs
# them and the debug-symbols packages into this machine with apt-get, checks
# the hardening of the installed binaries and that their debug information is
# found by build id, checks the installed copyright files against what the
# binaries' links read of others' work (scripts/third-party.sh), builds and runs tests/consumer against /usr with CMake's
# find_package and with pkg-config, runs hvldb from /usr/bin, completes it
# with its installed bash completion, renders its manual page (no line past
# 80 columns) and compares the version it names with the installed header's,
# and removes the packages again, also when a step fails. Needs root (or
# sudo); refuses to run where the packages are installed already.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
packages=(libhvl-vrx708kt1 libhvl-vrx708kt-dev hvldb libhvl-vrx708kt1-dbgsym hvldb-dbgsym)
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
debs=(build/package/packages/*.deb build/package/packages/*.ddeb)
[ ${#debs[@]} -eq ${#packages[@]} ] || fail "expected ${#packages[@]} packages, found: ${debs[*]}"
deb_of() { echo "build/package/packages/$1_"*; }

echo "check-packages: lintian (pedantic, info included)"
allowed=scripts/lintian-allowed.txt
lintian --display-info --pedantic --fail-on none "${debs[@]}" 2>/dev/null >build/package/lintian.txt ||
    fail "lintian did not run"
unexpected=()
while IFS= read -r line; do
    [[ "$line" =~ ^[A-Z]:\ (.*)$ ]] || continue
    tag=${BASH_REMATCH[1]}
    match=false
    while IFS= read -r entry; do
        case "$entry" in ''|'#'*) continue ;; esac
        if [ "$tag" = "$entry" ] || [ "${tag#"$entry "}" != "$tag" ]; then
            match=true
            break
        fi
    done <"$allowed"
    $match || unexpected+=("$line")
done <build/package/lintian.txt
[ ${#unexpected[@]} -eq 0 ] ||
    fail "lintian tags not in $allowed (fix them, or allow one with its reason):$(printf '\n  %s' "${unexpected[@]}")"

echo "check-packages: control areas and documentation"
for package in "${packages[@]}"; do
    deb=$(deb_of "$package")
    case "$package" in
        libhvl-vrx708kt1|libhvl-vrx708kt-dev|libhvl-vrx708kt1-dbgsym) expected=same ;;
        *) expected=no ;;   # the field left out
    esac
    multiarch=$(dpkg-deb --field "$deb" Multi-Arch)
    [ "$multiarch" = "$expected" ] || fail "$package has Multi-Arch '$multiarch', not '$expected'"
done
runtime_deb=$(deb_of libhvl-vrx708kt1)
control=$(dpkg-deb --ctrl-tarfile "$runtime_deb" | tar -t | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$control" = " control md5sums shlibs symbols triggers " ] ||
    fail "the runtime package's control area holds '$control': no maintainer scripts, the ldconfig trigger does their work"
[ "$(dpkg-deb --ctrl-tarfile "$runtime_deb" | tar -xO ./triggers)" = 'activate-noawait ldconfig' ] ||
    fail "the runtime package does not activate the ldconfig trigger"
# The symbols file names exactly the functions of the version script.
exported=$(sed -n 's/^ *\(HVL_[A-Za-z]*\);$/\1@Base/p' src/hvl/hvlapi/vrx708kt/hvlapi.map | sort)
listed=$(dpkg-deb --ctrl-tarfile "$runtime_deb" | tar -xO ./symbols | sed -n 's/^ \([^ ]*\) .*/\1/p' | sort)
[ -n "$exported" ] && [ "$exported" = "$listed" ] ||
    fail "the symbols file lists '$listed', the version script exports '$exported'"
contents() { dpkg-deb --fsys-tarfile "$(deb_of "$1")" | tar -t | sed 's|^\./|/|'; }
for package in libhvl-vrx708kt1 libhvl-vrx708kt-dev hvldb; do
    docs=$(contents "$package" | grep "^/usr/share/doc/$package/" || true)
    for file in copyright changelog.Debian.gz changelog.gz; do
        grep -qx "/usr/share/doc/$package/$file" <<<"$docs" || fail "$package lacks /usr/share/doc/$package/$file"
    done
done
grep -qx /usr/share/doc/libhvl-vrx708kt-dev/README.md.gz <<<"$(contents libhvl-vrx708kt-dev)" ||
    fail "libhvl-vrx708kt-dev lacks the README"
for file in hvldb.md.gz schemas/query.schema.json; do
    grep -qx "/usr/share/doc/hvldb/$file" <<<"$(contents hvldb)" || fail "hvldb lacks /usr/share/doc/hvldb/$file"
done
# The shipped docs say what an installed system runs: no path of the
# source tree (build/, tests/, scripts/...), which an installed system lacks.
for doc in libhvl-vrx708kt-dev:README.md.gz hvldb:hvldb.md.gz; do
    package=${doc%%:*}
    found=$(dpkg-deb --fsys-tarfile "$(deb_of "$package")" | tar -xO "./usr/share/doc/$package/${doc#*:}" | gunzip |
        grep -nE '(^|[[:space:]`(\[])(build|tests|scripts|fuzz|bench|src|tools|cmake|docs|\.ci)/' || true)
    [[ -z $found ]] || fail "$package's ${doc#*:} names paths of the source tree: $found"
    if dpkg-deb --fsys-tarfile "$(deb_of "$package")" | tar -xO "./usr/share/doc/$package/${doc#*:}" | gunzip |
        grep -qE '<!-- (/?source tree|installed:)'; then
        fail "$package's ${doc#*:} keeps a source-tree or installed-text mark"
    fi
done

work=$(mktemp -d)
cleanup() {
    "${sudo_cmd[@]}" apt-get purge -y -q "${packages[@]}" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
echo "check-packages: installing ${debs[*]}"
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${debs[@]/#/./}" >/dev/null

echo "check-packages: hardening and debug information of the installed binaries"
library=$(dpkg -L libhvl-vrx708kt1 | grep '/libhvl_vrx708kt\.so\.1$')
for binary in "$library" /usr/bin/hvldb; do
    # Each tool's output is taken whole: grep -q ending a pipe early would
    # fail the pipe under pipefail.
    segments=$(readelf -lW "$binary")
    dynamic=$(readelf -dW "$binary")
    symbols=$(readelf --dyn-syms -W "$binary")
    notes=$(readelf -nW "$binary")
    sections=$(readelf -SW "$binary")
    grep -q GNU_RELRO <<<"$segments" || fail "$binary has no read-only relocations (relro)"
    grep -Eq '\(FLAGS(_1)?\).* (BIND_NOW|NOW)' <<<"$dynamic" || fail "$binary is not bound at load time (now)"
    grep -q ' UND __stack_chk_fail@' <<<"$symbols" || fail "$binary has no stack protector"
    grep -Eq ' UND __[a-z0-9_]+_chk@' <<<"$symbols" || fail "$binary calls no checked function (_FORTIFY_SOURCE)"
    if [ "$(dpkg --print-architecture)" = amd64 ]; then
        # Control-flow protection: the code marks where indirect branches may
        # land. The binary itself carries no IBT/SHSTK property, as Debian
        # 12's C start-up files (crti.o, Scrt1.o) lack it and the linker keeps
        # it only when every input has it.
        code=$(objdump -d --no-show-raw-insn "$binary")
        grep -q endbr64 <<<"$code" || fail "$binary lacks control-flow protection (no endbr64)"
    fi
    ! grep -Eq ' \.(debug_info|comment) ' <<<"$sections" || fail "$binary is not stripped"
    id=$(sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p' <<<"$notes")
    debug=/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -n "$id" ] && [ -f "$debug" ] || fail "no debug information for $binary at $debug"
    grep -q ' \.debug_info ' <<<"$(readelf -SW "$debug" 2>/dev/null)" || fail "$debug holds no debug information"
done
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    # Each entry point is a target of the callers' indirect calls.
    symbols=$(readelf --dyn-syms -W "$library")
    for function in $(sed -n 's/@Base$//p' <<<"$exported"); do
        address=$(awk -v name="$function" '$8 == name && $4 == "FUNC" { print $2 }' <<<"$symbols")
        [ -n "$address" ] || fail "$library does not export $function"
        code=$(objdump -d --no-show-raw-insn --start-address=0x"$address" \
            --stop-address=$((0x$address + 4)) "$library")
        grep -q endbr64 <<<"$code" || fail "$function does not begin with endbr64"
    done
fi

echo "check-packages: the installed copyright files against what the binaries contain"
# Each binary's link as built for the packages (scripts/third-party.sh):
# the copyright of its package names every component of others' it holds.
bash scripts/third-party.sh check /usr/share/doc/libhvl-vrx708kt1/copyright build/package \
    build/package/src/hvl/hvlapi/vrx708kt/hvl_vrx708kt.map
bash scripts/third-party.sh check /usr/share/doc/hvldb/copyright build/package build/package/tools/hvldb/hvldb.map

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
wide=$(LC_ALL=C.UTF-8 grep -n '.\{81\}' <<<"$rendered" || true)
[ -z "$wide" ] || fail "the manual page has lines past 80 columns:"$'\n'"$wide"
version=$(sed -n 's/^#define HVL_VRX708KT_VERSION_STRING "\(.*\)"$/\1/p' /usr/include/hvl_vrx708kt/hvlapi_version.h)
[ -n "$version" ] || fail "no version in /usr/include/hvl_vrx708kt/hvlapi_version.h"
grep -q "^hvl-vrx708kt $version " <<<"$rendered" || fail "the manual page does not name version $version"
echo "check-packages: passed (version $version)"
