#!/usr/bin/env bash
# Builds the whole program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan and runs every test, the widget tests included, with leak checking on. Any report
# fails the test that caused it, and so the script.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
# -O1 with line tables only: a quarter of the compile time of -O2 -g under the sanitizers, and still
# file and line in every report. No -DNDEBUG (CMake's RelWithDebInfo default has it): the asserts
# on the kernels' preconditions run too.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DSPECTRUM_SANITIZE=ON -DSPECTRUM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan_suppressions.txt
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
