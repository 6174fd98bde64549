#!/usr/bin/env bash
# Checks the Windows developer kit as a Windows developer receives it, from
# the unpacked ZIP only, never from the build tree:
#   - the kit is made again, signed with a throw-away certificate made here,
#     and osslsigncode verifies the signatures of the DLL and hvldb.exe;
#   - the DLL exports exactly the six functions with ordinals 1-6 and
#     imports only from system DLLs, its machine type is the kit's, its
#     version resource is the version of hvlapi_version.h, and the DLL and
#     hvldb.exe name their PDBs, which match them and hold procedures, types
#     and line records (llvm-pdbutil; a GCC build's DLL names its .dll.debug);
#   - the README's Windows commands run word for word: a MinGW-w64 build of
#     the kit's examples/app through the CMake package and a Microsoft-ABI
#     one with clang and lld-link against hvl_vrx708kt.lib, both run under
#     Wine as Debian installs it;
#   - both print the same answers as the same program built for Linux
#     against the default build's library;
#   - the CMake package gives a Microsoft-ABI consumer hvl_vrx708kt.lib;
#   - hvldb.exe --version runs from the kit, and its sweep through the kit's
#     DLL (--library) prints every answer as the Linux build's hvldb does;
#   - the kit's THIRD-PARTY-NOTICES.txt names all that the binaries' links
#     read of others' work; the version resources name company, product,
#     description and copyright, with the build number as the file version's
#     fourth word; every file the kit's README links to is in the kit;
#     find_package with a component the package lacks says why.
# The kit's architecture (win64: x64, win32: x86, arm64) comes from the
# build; each that runs here has its README block of commands, its Wine
# loader and its Microsoft-ABI target. The ARM64 kit, which nothing here
# runs, holds the DLL alone and is checked from its files: signature,
# exports, version resource, PDB, machine type, imports only from system
# DLLs, notices, README links, the CMake package, and a Microsoft-ABI caller
# linked (not run) against its hvl_vrx708kt.lib.
# Usage: scripts/check-windows-kit.sh [WINDOWS_BUILD [LINUX_BUILD]]
#        (default build/windows and build/default, both built).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
windows_build=$(realpath "${1:-build/windows}")
linux_build=$(realpath "${2:-build/default}")
version=$(sed -n 's/^project(hvl_vrx708kt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

fail() {
    echo "check-windows-kit: $*" >&2
    exit 1
}
test -f "$windows_build/CPackConfig.cmake" || fail "$windows_build is not a configured Windows build"
kit_name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$windows_build/CPackConfig.cmake")
kit_arch=${kit_name##*-}
# Per architecture: the binaries the kit ships, the Wine loader as Debian
# installs it (in /usr/lib/wine, off PATH), the machine of its images, the
# target of a Microsoft-ABI caller, the kernel .def of that caller, and
# whether it runs here.
case "$kit_arch" in
    win64) binaries=(hvl_vrx708kt.dll hvldb.exe) wine=/usr/lib/wine/wine64 machine=AMD64
           msvc_target=x86_64-pc-windows-msvc kernel32_def=kernel32.def runs=true ;;
    win32) binaries=(hvl_vrx708kt.dll hvldb.exe) wine=/usr/lib/wine/wine machine=I386
           msvc_target=i686-pc-windows-msvc kernel32_def=kernel32-x86.def runs=true ;;
    # Nothing here runs ARM64 code: its kit, the DLL alone, is checked from
    # its files, and its Microsoft-ABI caller is linked, never run.
    arm64) binaries=(hvl_vrx708kt.dll) machine=ARM64
           msvc_target=aarch64-pc-windows-msvc kernel32_def=kernel32.def runs=false ;;
    *) fail "$windows_build makes the kit $kit_name, of no architecture this check knows" ;;
esac
# How the debug information ships: PDBs, or a GCC build's .dll.debug.
gcc_build=false
grep -qx 'HVL_MINGW_GCC:BOOL=ON' "$windows_build/CMakeCache.txt" && gcc_build=true
[ "$kit_name" = "hvl-vrx708kt-$version-$kit_arch" ] || fail "the kit is named $kit_name, not for version $version"
test -f "$windows_build/packages/$kit_name.zip" || fail "the workflow made no $kit_name.zip in $windows_build/packages"
linux_library=$(find "$linux_build/src" -name 'libhvl_vrx708kt.so.1' -print -quit)
test -n "$linux_library" || fail "$linux_build holds no libhvl_vrx708kt.so.1: build the default preset first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine runs in the Windows build's own prefix (made by its tests, a win32
# one for x86).
export WINEPREFIX="$windows_build/wineprefix" WINEDEBUG=-all

# Each binary's debug directory names its PDB by file name alone, with the
# GUID and age of the PDB beside it in the kit; the library's PDB holds the
# procedures, types and line records of every source of the DLL, hvldb's
# those of its own sources.
check_pdbs() {
    local binary pdb directory named guid age summary
    for binary in "${binaries[@]}"; do
        pdb=${binary%.*}.pdb
        test -s "$kit/bin/$pdb" || fail "the kit lacks bin/$pdb"
        directory=$(llvm-readobj-14 --coff-debug-directory "$kit/bin/$binary")
        named=$(sed -n 's/^ *PDBFileName: //p' <<<"$directory")
        [ "$named" = "$pdb" ] || fail "$binary names its PDB '$named', not $pdb"
        # The record's GUID bytes, in the form the PDB prints: the first
        # three fields little-endian.
        guid=$(sed -n 's/^ *PDBGUID: (\(.*\))$/\1/p' <<<"$directory" |
            awk '{printf "{%s%s%s%s-%s%s-%s%s-%s%s-%s%s%s%s%s%s}", $4,$3,$2,$1, $6,$5, $8,$7, $9,$10, $11,$12,$13,$14,$15,$16}')
        age=$(sed -n 's/^ *PDBAge: //p' <<<"$directory")
        summary=$(llvm-pdbutil-14 dump -summary "$kit/bin/$pdb")
        grep -q "GUID: $guid\$" <<<"$summary" && grep -q "Age: $age\$" <<<"$summary" ||
            fail "$binary's CodeView record ($guid, age $age) does not match $pdb:
$summary"
    done
    local pdb_dump=$work/library-pdb.txt source missing=()
    llvm-pdbutil-14 dump -symbols -types -l "$kit/bin/hvl_vrx708kt.pdb" >"$pdb_dump"
    grep -q "S_GPROC32 .* \`HVL_AccessRootDataBase\`" "$pdb_dump" || fail "hvl_vrx708kt.pdb has no procedure HVL_AccessRootDataBase"
    grep -q "LF_STRUCTURE .* \`RequestRecord\`" "$pdb_dump" || fail "hvl_vrx708kt.pdb has no type RequestRecord"
    for source in "${library_sources[@]}"; do
        grep -q "src/hvl/hvlapi/vrx708kt/$source (" "$pdb_dump" || missing+=("$source")
    done
    [ ${#missing[@]} -eq 0 ] || fail "hvl_vrx708kt.pdb has no line records of ${missing[*]}"
    [ "${#binaries[@]}" -gt 1 ] || return 0
    llvm-pdbutil-14 dump -symbols -l "$kit/bin/hvldb.pdb" >"$work/hvldb-pdb.txt"
    grep -q "S_GPROC32 .* \`main\`" "$work/hvldb-pdb.txt" && grep -q "tools/hvldb/main.cpp (" "$work/hvldb-pdb.txt" ||
        fail "hvldb.pdb has no procedure or line records of hvldb's main.cpp"
}
# The library's sources in the DLL: all but the POSIX platform layer's.
mapfile -t library_sources < <(cd src/hvl/hvlapi/vrx708kt && find . -name '*.cpp' ! -path './platform/*' ! -path './text/*' |
    sed 's|^\./||' | sort; echo platform/platform_win32.cpp)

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
if $runs; then
    sed -n "/^<!-- windows-kit-commands $kit_arch -->\$/,/^\`\`\`\$/p" README.md | sed '1,2d;$d' >"$work/readme-commands.sh"
    test -s "$work/readme-commands.sh" || fail "README.md has no windows-kit-commands $kit_arch block"
    echo "check-windows-kit: the README's Windows commands"
    (cd "$run" && bash -euo pipefail "$work/readme-commands.sh") >"$work/readme.log" 2>&1 ||
        { cat "$work/readme.log" >&2; fail "the README's Windows commands failed"; }
else
    (cd "$run" && cmake -E tar xf "$kit_name.zip")
fi
kit=$run/$kit_name

echo "check-windows-kit: signatures"
for binary in "${binaries[@]}"; do
    file=bin/$binary
    osslsigncode verify -CAfile "$work/certificate.pem" -in "$kit/$file" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; fail "$file: the signature does not verify"; }
done

echo "check-windows-kit: exports, version resource, debug information"
# lld 14 counts ordinals from 0 and leaves slot 0 empty (no name, address
# 0): no export, and not listed.
exports=$(llvm-readobj-14 --coff-exports "$kit/bin/hvl_vrx708kt.dll" |
    awk '/Ordinal:/ {ordinal = $2} /Name:/ {name = $2} /RVA:/ {if (name != "" || $2 != "0x0") print ordinal, name}')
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
if $gcc_build; then
    test -s "$kit/bin/hvl_vrx708kt.dll.debug" || fail "the kit lacks bin/hvl_vrx708kt.dll.debug"
    llvm-objdump-14 -h "$kit/bin/hvl_vrx708kt.dll" | grep -q gnu_debuglink ||
        fail "the DLL does not name its debug information"
else
    check_pdbs
fi
for file in README.md CHANGELOG.md COPYRIGHT.txt THIRD-PARTY-NOTICES.txt lib/hvl_vrx708kt.def lib/libhvl_vrx708kt.dll.a \
    examples/app/app.c examples/app/CMakeLists.txt examples/app/$kernel32_def; do
    test -s "$kit/$file" || fail "the kit lacks $file"
done

echo "check-windows-kit: machine type and imports"
headers=$(llvm-readobj-14 --file-headers "$kit/bin/hvl_vrx708kt.dll")
grep -q "Machine: IMAGE_FILE_MACHINE_$machine " <<<"$headers" || fail "the DLL is not an $machine image:
$headers"
imports=$(llvm-readobj-14 --coff-imports "$kit/bin/hvl_vrx708kt.dll" | sed -n 's/^ *Name: //p' | sort | paste -sd' ')
[ "$imports" = "KERNEL32.dll WINSPOOL.DRV msvcrt.dll" ] ||
    fail "the DLL imports from [$imports], where only KERNEL32.dll, WINSPOOL.DRV and msvcrt.dll are allowed"

if $runs; then
    echo "check-windows-kit: the answers of both builds against the Linux build's"
    cc -std=c11 -Wall -Wextra -Werror -I "$source/src/hvl/hvlapi/vrx708kt" -I "$linux_build/generated/include" \
        tests/windows_kit/app/app.c -o "$work/app-linux" -L "$(dirname "$linux_library")" -l:libhvl_vrx708kt.so.1
    LD_LIBRARY_PATH=$(dirname "$linux_library") "$work/app-linux" >"$work/linux.txt"
    for build in app-mingw app-msvc; do
        (cd "$run/$build" && "$wine" app.exe) | tr -d '\r' >"$work/$build.txt"
        diff -u "$work/linux.txt" "$work/$build.txt" >&2 || fail "$build answers otherwise than the Linux build"
    done
else
    # The README's commands for Microsoft's ABI, linking only.
    echo "check-windows-kit: a Microsoft-ABI caller linked against hvl_vrx708kt.lib"
    mkdir "$work/app-msvc"
    clang-14 --target="$msvc_target" -ffreestanding -O2 -I "$kit/include/hvl_vrx708kt" \
        -c "$kit/examples/app/app.c" -o "$work/app-msvc/app.obj"
    llvm-dlltool-14 -m arm64 -d "$kit/examples/app/$kernel32_def" -l "$work/app-msvc/kernel32.lib"
    lld-link-14 /nologo /nodefaultlib /machine:arm64 /entry:AppStart /subsystem:console \
        /out:"$work/app-msvc/app.exe" "$work/app-msvc/app.obj" "$kit/lib/hvl_vrx708kt.lib" "$work/app-msvc/kernel32.lib" ||
        fail "the Microsoft-ABI caller does not link against the kit's hvl_vrx708kt.lib"
    llvm-readobj-14 --coff-imports "$work/app-msvc/app.exe" | grep -q "Name: hvl_vrx708kt.dll" ||
        fail "the Microsoft-ABI caller does not import hvl_vrx708kt.dll"
fi

echo "check-windows-kit: the CMake package for a Microsoft-ABI consumer"
# Configured only: no Microsoft C runtime is at hand to link a program
# through CMake, but the imported target's import library is what counts.
cmake -S tests/windows_kit/msvc_package -B "$work/msvc-package" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_COMPILER_TARGET=$msvc_target \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_PREFIX_PATH="$kit" >"$work/msvc-package.log" 2>&1 ||
    { cat "$work/msvc-package.log" >&2; fail "the CMake package does not give a Microsoft-ABI consumer hvl_vrx708kt.lib"; }

if $runs; then
    echo "check-windows-kit: hvldb.exe from the kit"
    (cd "$work" && "$wine" "$kit/bin/hvldb.exe" --version) | tr -d '\r' | grep -q "^hvldb $version" ||
        fail "hvldb.exe --version from the kit does not name version $version"

    echo "check-windows-kit: every answer through the kit's DLL against the Linux build's"
    linux_hvldb=$(find "$linux_build" -name hvldb -type f -perm -u+x -print -quit)
    test -n "$linux_hvldb" || fail "$linux_build holds no hvldb"
    "$linux_hvldb" sweep --library "$linux_library" >"$work/sweep-linux.txt"
    (cd "$work" && "$wine" "$kit/bin/hvldb.exe" sweep --library "$kit/bin/hvl_vrx708kt.dll") | tr -d '\r' \
        >"$work/sweep-windows.txt"
    test -s "$work/sweep-linux.txt" || fail "the Linux sweep printed nothing"
    cmp -s "$work/sweep-linux.txt" "$work/sweep-windows.txt" ||
        { diff -u "$work/sweep-linux.txt" "$work/sweep-windows.txt" | head -20 >&2; fail "the sweep through the kit's DLL differs from the Linux build's"; }
fi

# The notices in the kit against what the binaries' links read
# (scripts/third-party.sh): a component of others' the notices do not name
# fails.
check_notices() {
    local binary maps=()
    for binary in "${binaries[@]}"; do
        case "$binary" in
            hvl_vrx708kt.dll) maps+=("$windows_build/src/hvl/hvlapi/vrx708kt/hvl_vrx708kt.map") ;;
            hvldb.exe) maps+=("$windows_build/tools/hvldb/hvldb.map") ;;
        esac
    done
    bash scripts/third-party.sh check "$kit/THIRD-PARTY-NOTICES.txt" "$windows_build" "${maps[@]}" ||
        fail "the kit's THIRD-PARTY-NOTICES.txt does not name all the binaries contain of others'"
    for binary in "${binaries[@]}"; do
        grep -q "^Contained in: .*$binary" "$kit/THIRD-PARTY-NOTICES.txt" ||
            fail "THIRD-PARTY-NOTICES.txt names nothing $binary contains"
    done
}

# The version resources' string tables (UTF-16 key, then its value), each
# binary's file version the release and one build number, the same in every
# binary and in the fixed file version of the DLL.
check_version_resources() {
    local binary file number numbers=()
    for binary in "${binaries[@]}"; do
        file=bin/$binary
        local strings field value
        strings=$(strings -a -el "$kit/$file")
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
    for number in "${numbers[@]}"; do
        [ "$number" = "${numbers[0]}" ] || fail "the kit's binaries are builds ${numbers[*]}, not one build"
    done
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
