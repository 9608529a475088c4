#!/usr/bin/env bash
# Builds the core and its tests with ThreadSanitizer into build-tsan and runs the tests of the
# on-demand analysis (tile cache, the shared worker pool and its job groups, cancellation, levels of
# a look made on readers' threads, overview previews and progress), of the loaders that hand a
# signal over while workers read the previous one, and of the block cache and block readers that
# serve reads from several threads at once. Any data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DSPECTRUM_BUILD_GUI=OFF -DSPECTRUM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target core_tests

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$build/core_tests" --gtest_filter='TileCache*:TiledSpectrogramConcurrency*:PeakColumnsConcurrency*:LoudestFrameSearch*:WorkerPool*:*PriorityOrder*:*OverviewPreview*:OverviewProgress*:*TileLevels*:TiledLevels*:BlockCachedSourceConcurrency*:SoundFileReaderConcurrency*:TemporaryFileReaderConcurrency*:*SourceFailure*'
