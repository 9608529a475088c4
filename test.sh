#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install_deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

# Widget tests need no display: Qt's offscreen platform carries them.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"

# The Debian package of this build: desktop entry and metadata validated, its files as listed,
# both programs run from the unpacked package.
scripts/package_check.sh build

# Hardening: every test again under AddressSanitizer and UndefinedBehaviorSanitizer with leak
# checks, then each fuzz target for FUZZ_SECONDS (30) on its seed corpus. A finding fails the run.
scripts/sanitizer_tests.sh
# The on-demand analysis under ThreadSanitizer: cancellation, eviction while a view reads, a load
# while tiles are computed, rapid setting changes, scrolling while tiles arrive.
scripts/tsan_tests.sh
scripts/fuzz.sh
