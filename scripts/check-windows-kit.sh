#!/usr/bin/env bash
# Checks the Windows developer kit as a Windows developer receives it, from
# the unpacked ZIP only, never from the build tree:
#   - the kit is made again, signed with a throw-away certificate made here,
#     and osslsigncode verifies the signatures of the DLL and hvldb.exe;
#   - the DLL exports exactly the six functions with ordinals 1-6, its
#     version resource is the version of hvlapi_version.h, and its debug
#     information lies beside it;
#   - the README's Windows commands run word for word: a MinGW-w64 build of
#     the kit's examples/app through the CMake package and a Microsoft-ABI
#     one with clang and lld-link against hvl_vrx708kt.lib, both run under
#     Wine as Debian installs it;
#   - both print the same answers as the same program built for Linux
#     against the default build's library;
#   - the CMake package gives a Microsoft-ABI consumer hvl_vrx708kt.lib;
#   - hvldb.exe --version runs from the kit;
#   - the kit's THIRD-PARTY-NOTICES.txt names all that the binaries' links
#     read of others' work; both binaries' version resources name company,
#     product, description and copyright, with the build number as the
#     file version's fourth word; every file the kit's README links to is in
#     the kit; find_package with a component the package lacks says why.
# Usage: scripts/check-windows-kit.sh [WINDOWS_BUILD [LINUX_BUILD]]
#        (default build/windows and build/default, both built).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
windows_build=$(realpath "${1:-build/windows}")
linux_build=$(realpath "${2:-build/default}")
version=$(sed -n 's/^project(hvl_vrx708kt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
kit_arch=win64
kit_name=hvl-vrx708kt-$version-$kit_arch

fail() {
    echo "check-windows-kit: $*" >&2
    exit 1
}
test -f "$windows_build/CPackConfig.cmake" || fail "$windows_build is not a configured Windows build"
test -f "$windows_build/packages/$kit_name.zip" || fail "the workflow made no $kit_name.zip in $windows_build/packages"
linux_library=$(find "$linux_build/src" -name 'libhvl_vrx708kt.so.1' -print -quit)
test -n "$linux_library" || fail "$linux_build holds no libhvl_vrx708kt.so.1: build the default preset first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine as Debian installs it (wine64 in /usr/lib/wine, off PATH), in the
# Windows build's own prefix.
wine64=/usr/lib/wine/wine64
export WINEPREFIX="$windows_build/wineprefix" WINEDEBUG=-all

echo "check-windows-kit: a throw-away signing certificate"
(
    umask 077
    head -c 24 /dev/urandom | base64 >"$work/password"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/certificate.pem" -days 1 \
        -subj "/CN=hvl-vrx708kt throw-away test signing" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
    openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/certificate.pem" -out "$work/certificate.p12" \
        -passout "file:$work/password"
)
echo "check-windows-kit: the kit, signed"
(cd "$windows_build" && HVL_SIGNING_CERTIFICATE="$work/certificate.p12" HVL_SIGNING_PASSWORD_FILE="$work/password" \
    cpack -G ZIP -B "$work/signed") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "packaging failed"; }
grep -q "signed .*hvl_vrx708kt.dll" "$work/cpack.log" || { cat "$work/cpack.log" >&2; fail "the DLL was not signed"; }

# The README's Windows commands for this kit, run as they stand from a
# folder that holds the ZIP alone.
run=$work/run
mkdir -p "$run"
cp "$work/signed/$kit_name.zip" "$run/"
sed -n "/^<!-- windows-kit-commands $kit_arch -->\$/,/^\`\`\`\$/p" README.md | sed '1,2d;$d' >"$work/readme-commands.sh"
test -s "$work/readme-commands.sh" || fail "README.md has no windows-kit-commands $kit_arch block"
echo "check-windows-kit: the README's Windows commands"
(cd "$run" && bash -euo pipefail "$work/readme-commands.sh") >"$work/readme.log" 2>&1 ||
    { cat "$work/readme.log" >&2; fail "the README's Windows commands failed"; }
kit=$run/$kit_name

echo "check-windows-kit: signatures"
for file in bin/hvl_vrx708kt.dll bin/hvldb.exe; do
    osslsigncode verify -CAfile "$work/certificate.pem" -in "$kit/$file" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; fail "$file: the signature does not verify"; }
done

echo "check-windows-kit: exports, version resource, debug information"
exports=$(llvm-readobj-14 --coff-exports "$kit/bin/hvl_vrx708kt.dll" |
    awk '/Ordinal:/ {ordinal = $2} /Name:/ {print ordinal, $2}')
expected="1 HVL_AccessRootDataBase
2 HVL_AccessDrvDataBase
3 HVL_AccessLMDataBase
4 HVL_AccessMntDataBase
5 HVL_AccessPADataBase
6 HVL_AccessSMDataBase"
[ "$exports" = "$expected" ] || fail "the DLL exports
$exports
where it must export exactly
$expected"
# VS_FIXEDFILEINFO: its signature 0xFEEF04BD, then the structure version,
# then the file version as major<<16|minor, patch<<16|build.
header=$kit/include/hvl_vrx708kt/hvlapi_version.h
header_version=$(for part in MAJOR MINOR PATCH; do
    sed -n "s/^#define HVL_VRX708KT_VERSION_$part \([0-9]*\).*/\1/p" "$header"
done | paste -sd.)
at=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$kit/bin/hvl_vrx708kt.dll" | head -1 | cut -d: -f1)
test -n "$at" || fail "the DLL has no version resource"
read -r minor major build patch < <(od -An -tu2 -j $((at + 8)) -N 8 "$kit/bin/hvl_vrx708kt.dll")
[ "$major.$minor.$patch" = "$header_version" ] ||
    fail "the DLL's version resource says $major.$minor.$patch.$build, hvlapi_version.h $header_version"
fixed_build=$build
test -s "$kit/bin/hvl_vrx708kt.dll.debug" || fail "the kit lacks bin/hvl_vrx708kt.dll.debug"
x86_64-w64-mingw32-objdump -h "$kit/bin/hvl_vrx708kt.dll" | grep -q gnu_debuglink ||
    fail "the DLL does not name its debug information"
for file in README.md CHANGELOG.md COPYRIGHT.txt THIRD-PARTY-NOTICES.txt lib/hvl_vrx708kt.def lib/libhvl_vrx708kt.dll.a \
    examples/app/app.c examples/app/CMakeLists.txt; do
    test -s "$kit/$file" || fail "the kit lacks $file"
done

echo "check-windows-kit: the answers of both builds against the Linux build's"
cc -std=c11 -Wall -Wextra -Werror -I "$source/src/hvl/hvlapi/vrx708kt" -I "$linux_build/generated/include" \
    tests/windows_kit/app/app.c -o "$work/app-linux" -L "$(dirname "$linux_library")" -l:libhvl_vrx708kt.so.1
LD_LIBRARY_PATH=$(dirname "$linux_library") "$work/app-linux" >"$work/linux.txt"
for build in app-mingw app-msvc; do
    (cd "$run/$build" && "$wine64" app.exe) | tr -d '\r' >"$work/$build.txt"
    diff -u "$work/linux.txt" "$work/$build.txt" >&2 || fail "$build answers otherwise than the Linux build"
done

echo "check-windows-kit: the CMake package for a Microsoft-ABI consumer"
# Configured only: no Microsoft C runtime is at hand to link a program
# through CMake, but the imported target's import library is what counts.
cmake -S tests/windows_kit/msvc_package -B "$work/msvc-package" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_COMPILER_TARGET=x86_64-pc-windows-msvc \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_PREFIX_PATH="$kit" >"$work/msvc-package.log" 2>&1 ||
    { cat "$work/msvc-package.log" >&2; fail "the CMake package does not give a Microsoft-ABI consumer hvl_vrx708kt.lib"; }

echo "check-windows-kit: hvldb.exe from the kit"
(cd "$work" && "$wine64" "$kit/bin/hvldb.exe" --version) | tr -d '\r' | grep -q "^hvldb $version" ||
    fail "hvldb.exe --version from the kit does not name version $version"

# The notices in the kit against what the binaries' links read
# (scripts/third-party.sh): a component of others' the notices do not name
# fails.
check_notices() {
    local maps=()
    for map in src/hvl/hvlapi/vrx708kt/hvl_vrx708kt.map tools/hvldb/hvldb.map; do
        maps+=("$windows_build/$map")
    done
    bash scripts/third-party.sh check "$kit/THIRD-PARTY-NOTICES.txt" "$windows_build" "${maps[@]}" ||
        fail "the kit's THIRD-PARTY-NOTICES.txt does not name all the binaries contain of others'"
    grep -q '^Contained in: .*hvldb.exe' "$kit/THIRD-PARTY-NOTICES.txt" ||
        fail "THIRD-PARTY-NOTICES.txt names nothing hvldb.exe contains"
}

# The version resources' string tables (UTF-16 key, then its value), each
# binary's file version the release and one build number, the same in both
# and in the fixed file version of the DLL.
check_version_resources() {
    local file numbers=()
    for file in bin/hvl_vrx708kt.dll bin/hvldb.exe; do
        local strings field value
        strings=$(x86_64-w64-mingw32-strings -el "$kit/$file")
        for field in CompanyName ProductName FileDescription LegalCopyright OriginalFilename FileVersion; do
            value=$(awk -v key="$field" 'found { print; exit } $0 == key { found = 1 }' <<<"$strings")
            [ -n "$value" ] || fail "$file: the version resource has no $field"
            case "$field" in
                OriginalFilename) [ "$value" = "${file#bin/}" ] || fail "$file: OriginalFilename is $value" ;;
                FileVersion)
                    [[ "$value" =~ ^$version\.([0-9]+)$ ]] ||
                        fail "$file: FileVersion $value is not $version with a build number"
                    numbers+=("${BASH_REMATCH[1]}")
                    ;;
            esac
        done
    done
    [ "${numbers[0]}" = "${numbers[1]}" ] ||
        fail "the DLL is build ${numbers[0]}, hvldb.exe build ${numbers[1]}"
    [ "$fixed_build" = "${numbers[0]}" ] ||
        fail "the DLL's fixed file version has build $fixed_build, its FileVersion text ${numbers[0]}"
    local header
    header=$(sed -n 's/^#define HVL_BUILD_NUMBER \([0-9]*\)$/\1/p' "$windows_build/generated/build_number/hvl_build_number.h")
    [ "$header" = "${numbers[0]}" ] || fail "the kit is build ${numbers[0]}, the build's number is $header"
}

# Every file the kit's README links to (relative links) is in the kit.
check_readme_links() {
    local target missing=()
    while IFS= read -r target; do
        target=${target%%#*}
        [ -e "$kit/$target" ] || missing+=("$target")
    done < <(grep -oE '\]\([^)]+\)' "$kit/README.md" | sed 's/^](//; s/)$//' | grep -vE '^(https?:|mailto:|#)')
    [ ${#missing[@]} -eq 0 ] || fail "the kit's README links to files the kit lacks: ${missing[*]}"
}

# A component the package lacks: the configuration fails and says so.
check_components() {
    if cmake -S tests/consumer/components -B "$work/components" -DCMAKE_SYSTEM_NAME=Windows \
        -DCMAKE_PREFIX_PATH="$kit" -DHVL_COMPONENTS=runtime >"$work/components.log" 2>&1; then
        fail "find_package(hvl_vrx708kt COMPONENTS runtime) found the kit's package"
    fi
    grep -q "the package has no components (asked for: runtime)" "$work/components.log" ||
        { cat "$work/components.log" >&2; fail "find_package(hvl_vrx708kt COMPONENTS runtime) failed without saying why"; }
}

echo "check-windows-kit: third-party notices"
check_notices
echo "check-windows-kit: version resources"
check_version_resources
echo "check-windows-kit: the README's links"
check_readme_links
echo "check-windows-kit: find_package with a component the package lacks"
check_components
echo "check-windows-kit: passed"
