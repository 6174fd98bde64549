#!/usr/bin/env bash
# Installs what the full run needs and this machine lacks
# (scripts/install-deps.sh), then builds and runs the full test suite: the
# default build, its install into a temporary prefix and as a subproject, the
# Debian packages installed into this machine and used from /usr (needs root
# or sudo), the interface against its record in abi/, the same tests under
# AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer,
# the test executables under valgrind memcheck, each fuzz target for 60
# seconds from its kept corpus, and the Windows DLL with the same tests,
# cross-built with mingw-w64 and run under Wine, then the Windows kit made
# from that build, signed and used from its ZIP by two kinds of caller; the
# same for the 32-bit (x86) DLL, every test run under 32-bit Wine; and the
# ARM64 DLL and its kit, built and checked from its files (never run). After
# the default build, the line and branch coverage of the library, which fails
# below its committed floors.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/install-deps.sh
cmake --workflow --preset default
bash scripts/check-install.sh build/default
bash scripts/check-packages.sh
bash scripts/check-abi.sh build/package
bash scripts/coverage.sh
cmake --workflow --preset asan
cmake --workflow --preset tsan
bash scripts/valgrind.sh
bash scripts/fuzz.sh 60
cmake --workflow --preset windows
bash scripts/check-windows-kit.sh build/windows build/default
cmake --workflow --preset windows-x86
bash scripts/check-windows-kit.sh build/windows-x86 build/default
cmake --workflow --preset windows-arm64
bash scripts/check-windows-kit.sh build/windows-arm64 build/default
