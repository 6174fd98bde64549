#!/usr/bin/env bash
# Checks the Windows developer kit as a Windows developer receives it, from
# the unpacked ZIP only, never from the build tree:
#   - the kit is made again, signed with a throw-away certificate made here,
#     and osslsigncode verifies the signatures of the DLL and hvldb.exe;
#   - the DLL exports exactly the six functions with ordinals 1-6, its
#     version resource is the version of hvlapi_version.h, and the DLL and
#     hvldb.exe name their PDBs, which match them and hold procedures, types
#     and line records (llvm-pdbutil);
#   - the README's Windows commands run word for word: a MinGW-w64 build of
#     tests/windows_kit/app through the CMake package and a Microsoft-ABI one
#     with clang and lld-link against hvl_vrx708kt.lib, both run under Wine;
#   - both print the same answers as the same program built for Linux
#     against the default build's library;
#   - the CMake package gives a Microsoft-ABI consumer hvl_vrx708kt.lib;
#   - hvldb.exe --version runs from the kit, and its sweep through the kit's
#     DLL (--library) prints every answer as the Linux build's hvldb does.
# The kit's architecture (win64: x64, win32: x86, arm64) comes from the
# build; each that runs here has its README block of commands, its Wine
# loader and prefix kind, and its Microsoft-ABI target. The ARM64 kit, which
# nothing here runs, is checked from its files: signature, exports, version
# resource, PDB, machine type, imports only from system DLLs, and a
# Microsoft-ABI caller linked (not run) against its hvl_vrx708kt.lib.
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
architecture=${kit_name##*-}
case "$architecture" in
    win64) wine=wine64 msvc_target=x86_64-pc-windows-msvc
           commands_block=windows-kit-commands runs=true ;;
    win32) wine=wine msvc_target=i686-pc-windows-msvc
           commands_block=windows-kit-commands-win32 runs=true ;;
    # Nothing here runs ARM64 code: its kit is checked from its files, and
    # its Microsoft-ABI caller is linked, never run.
    arm64) msvc_target=aarch64-pc-windows-msvc runs=false ;;
    *) fail "$windows_build makes the kit $kit_name, of no architecture this check knows" ;;
esac
[ "$kit_name" = "hvl-vrx708kt-$version-$architecture" ] || fail "the kit is named $kit_name, not for version $version"
test -f "$windows_build/packages/$kit_name.zip" || fail "the workflow made no $kit_name.zip in $windows_build/packages"
linux_library=$(find "$linux_build/src" -name 'libhvl_vrx708kt.so.1' -print -quit)
test -n "$linux_library" || fail "$linux_build holds no libhvl_vrx708kt.so.1: build the default preset first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine and the LLVM tools the README names: Debian keeps wine64 and wine in
# /usr/lib/wine. Wine runs in the Windows build's own prefix (made by its
# tests, a win32 one for x86).
export PATH="/usr/lib/wine:$PATH"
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

# The README's Windows commands, run as they stand from a folder that holds
# the ZIP and the program.
run=$work/run
mkdir -p "$run"
cp "$work/signed/$kit_name.zip" "$run/"
cp -r tests/windows_kit/app "$run/app"
if $runs; then
    sed -n "/^<!-- $commands_block -->\$/,/^\`\`\`\$/p" README.md | sed '1,2d;$d' >"$work/readme-commands.sh"
    test -s "$work/readme-commands.sh" || fail "README.md has no $commands_block block"
    echo "check-windows-kit: the README's Windows commands"
    (cd "$run" && bash -euo pipefail "$work/readme-commands.sh") >"$work/readme.log" 2>&1 ||
        { cat "$work/readme.log" >&2; fail "the README's Windows commands failed"; }
    binaries=(hvl_vrx708kt.dll hvldb.exe)
else
    (cd "$run" && cmake -E tar xf "$kit_name.zip")
    binaries=(hvl_vrx708kt.dll)
fi
kit=$run/$kit_name

echo "check-windows-kit: signatures"
for binary in "${binaries[@]}"; do
    file=bin/$binary
    osslsigncode verify -CAfile "$work/certificate.pem" -in "$kit/$file" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log" >&2; fail "$file: the signature does not verify"; }
done

echo "check-windows-kit: exports, version resource, PDBs"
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
[ "$major.$minor.$patch" = "$header_version" ] && [ "$build" = 0 ] ||
    fail "the DLL's version resource says $major.$minor.$patch.$build, hvlapi_version.h $header_version"
check_pdbs
for file in README.md CHANGELOG.md COPYRIGHT.txt lib/hvl_vrx708kt.def lib/libhvl_vrx708kt.dll.a; do
    test -s "$kit/$file" || fail "the kit lacks $file"
done

if ! $runs; then
    echo "check-windows-kit: machine type and imports"
    headers=$(llvm-readobj-14 --file-headers "$kit/bin/hvl_vrx708kt.dll")
    grep -q "Machine: IMAGE_FILE_MACHINE_ARM64 " <<<"$headers" || fail "the DLL is not an ARM64 image:
$headers"
    imports=$(llvm-readobj-14 --coff-imports "$kit/bin/hvl_vrx708kt.dll" | sed -n 's/^ *Name: //p' | sort | paste -sd' ')
    [ "$imports" = "KERNEL32.dll WINSPOOL.DRV msvcrt.dll" ] ||
        fail "the DLL imports from [$imports], where only KERNEL32.dll, WINSPOOL.DRV and msvcrt.dll are allowed"
    echo "check-windows-kit: a Microsoft-ABI caller linked against hvl_vrx708kt.lib"
    mkdir "$work/app-msvc"
    clang-14 --target="$msvc_target" -ffreestanding -O2 -I "$kit/include/hvl_vrx708kt" \
        -c tests/windows_kit/app/app.c -o "$work/app-msvc/app.obj"
    llvm-dlltool-14 -m arm64 -d tests/windows_kit/app/kernel32.def -l "$work/app-msvc/kernel32.lib"
    lld-link-14 /nologo /nodefaultlib /machine:arm64 /entry:AppStart /subsystem:console \
        /out:"$work/app-msvc/app.exe" "$work/app-msvc/app.obj" "$kit/lib/hvl_vrx708kt.lib" "$work/app-msvc/kernel32.lib" ||
        fail "the Microsoft-ABI caller does not link against the kit's hvl_vrx708kt.lib"
    llvm-readobj-14 --coff-imports "$work/app-msvc/app.exe" | grep -q "Name: hvl_vrx708kt.dll" ||
        fail "the Microsoft-ABI caller does not import hvl_vrx708kt.dll"
    echo "check-windows-kit: passed (built and checked; nothing here runs ARM64 code)"
    exit 0
fi

echo "check-windows-kit: the answers of both builds against the Linux build's"
cc -std=c11 -Wall -Wextra -Werror -I "$source/src/hvl/hvlapi/vrx708kt" -I "$linux_build/generated/include" \
    tests/windows_kit/app/app.c -o "$work/app-linux" -L "$(dirname "$linux_library")" -l:libhvl_vrx708kt.so.1
LD_LIBRARY_PATH=$(dirname "$linux_library") "$work/app-linux" >"$work/linux.txt"
for build in app-mingw app-msvc; do
    (cd "$run/$build" && "$wine" app.exe) | tr -d '\r' >"$work/$build.txt"
    diff -u "$work/linux.txt" "$work/$build.txt" >&2 || fail "$build answers otherwise than the Linux build"
done

echo "check-windows-kit: the CMake package for a Microsoft-ABI consumer"
# Configured only: no Microsoft C runtime is at hand to link a program
# through CMake, but the imported target's import library is what counts.
cmake -S tests/windows_kit/msvc_package -B "$work/msvc-package" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_COMPILER_TARGET=$msvc_target \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_PREFIX_PATH="$kit" >"$work/msvc-package.log" 2>&1 ||
    { cat "$work/msvc-package.log" >&2; fail "the CMake package does not give a Microsoft-ABI consumer hvl_vrx708kt.lib"; }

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
echo "check-windows-kit: passed"
