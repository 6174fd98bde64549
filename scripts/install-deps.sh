#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that this machine lacks. Safe to
# run again: present packages are skipped.
#
#   install-deps.sh               everything the full test run needs (CI)
#   install-deps.sh --quickstart  only what building the library and hvldb needs
set -euo pipefail

# Building the library and hvldb: a C and C++ compiler, make, CMake, and the
# two header-only libraries of hvldb's command line and JSON output.
quickstart_packages=(
    gcc g++ make cmake
    libcli11-dev nlohmann-json3-dev
)
# The full test run besides: the tests and the benchmark; the locales the
# platform tests switch to; the sanitizer, fuzzing, coverage and memcheck
# builds; Graphviz for hvldb's drawings and report (the quick start builds
# hvldb without them), the browser and XML checker that test them; the Windows
# cross build and Wine, and the Windows kit's Microsoft-format import library,
# its signing and the Microsoft-ABI consumer that tests it; the manual page,
# the Debian packages with their checks and the install checks; the ABI check;
# the JSON Schema validator that holds hvldb's JSON outputs to their schemas;
# fish and zsh, in which hvldb's fish and zsh completions are sourced and asked.
test_packages=(
    build-essential pkg-config
    googletest libgtest-dev libbenchmark-dev
    libgraphviz-dev
    locales-all
    clang-14 libclang-rt-14-dev gcovr valgrind
    chromium libxml2-utils
    g++-mingw-w64-x86-64-posix wine64
    g++-mingw-w64-i686-posix wine32:i386
    llvm-14 lld-14 osslsigncode openssl
    scdoc dpkg-dev file lintian man-db
    abigail-tools
    python3-jsonschema
    fish zsh
)

packages=("${quickstart_packages[@]}")
case "${1:-}" in
    --quickstart) ;;
    "") packages+=("${test_packages[@]}") ;;
    *) echo "usage: install-deps.sh [--quickstart]" >&2; exit 2 ;;
esac

# wine32 is an i386 package: its architecture is added once (dpkg keeps it).
foreign_architecture_needed=false
if [ "${1:-}" = "" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    foreign_architecture_needed=true
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if $foreign_architecture_needed; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
