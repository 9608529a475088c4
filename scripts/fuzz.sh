#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, the core included) into build-fuzz and runs
# each for a bounded time on a fresh copy of its seed corpus in fuzz/corpus/<target>/.
# Exits non-zero on any finding (crash, sanitizer report, leak, timeout, out-of-memory); the
# input that caused it is kept in build-fuzz/runs/<target>/.
#
#   FUZZ_SECONDS  time per target (default 30)
#   FUZZ_JOBS     targets run side by side (default: the number of cores)
#   FUZZ_TARGETS  which targets (default: all five)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
read -r -a targets <<<"${FUZZ_TARGETS:-wav_loader_fuzzer raw_data_loader_fuzzer str_to_int_fuzzer spectrogram_builder_fuzzer sound_file_loader_fuzzer}"

# RelWithDebInfo without its -DNDEBUG, so that an input breaking a precondition assert is a finding.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DSPECTRUM_BUILD_GUI=OFF -DSPECTRUM_BUILD_TESTS=OFF -DSPECTRUM_BUILD_BENCH=OFF -DSPECTRUM_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_targets

runs=$build/runs
rm -rf "$runs"
# The leak of libsndfile's that the sound-file target meets (a failed Ogg Vorbis open) is the one
# the sanitizer tests suppress too; the file gives the reason.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan_suppressions.txt

run_one() {
  local target=$1
  local dir=$runs/$target
  mkdir -p "$dir/corpus"
  if [ "$target" = sound_file_loader_fuzzer ]; then
    "$build/make_sound_seeds" "$dir/corpus"
  else
    cp fuzz/corpus/"$target"/* "$dir/corpus/"
  fi
  # -timeout: one input taking this long is a hang; -rss_limit_mb: a run growing past this is a leak
  # or an unbounded allocation.
  if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1; then
    echo "$target: $(grep -m1 '^Done' "$dir/log")"
  else
    echo "$target: FINDING (log and input in $dir)"
    grep -E -A30 'ERROR|requirement failed|runtime error' "$dir/log" | head -60 || tail -40 "$dir/log"
    return 1
  fi
}

status=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

[ "$status" -eq 0 ] && echo "fuzzing: no findings" || echo "fuzzing: FINDINGS above"
exit "$status"
