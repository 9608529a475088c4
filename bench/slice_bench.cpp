// What the spectrum slice costs on a pointer move at 4096 points: the frame under the pointer
// transformed again for its exact magnitudes, its peak found, and the curve's points laid out across
// a 1920 x 120 slice. Wall-clock median, 95th percentile and slowest of many moves over different
// frames, on one thread as the window does it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "signal/signal_store.h"
#include "view/spectrogram_view.h"
#include "view/spectrum_slice.h"
#include "signal/memory_sample_source.h"

namespace spectrum::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMoves = 201;
constexpr double kGoalMilliseconds = 2;
volatile double sink = 0;  // keeps the measured work from being optimised away

SignalStore noiseStore(std::int64_t count) {
  SignalStore store;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  std::uint32_t state = 99;
  for (std::int16_t& s : samples) {
    state = state * 1664525u + 1013904223u;
    s = static_cast<std::int16_t>(static_cast<std::int32_t>(state) >> 18);
  }
  store.sampleCount = count;
  store.samples = std::make_shared<MemorySampleSource>(std::move(samples));
  store.sampleRate = 48000;
  store.signalGeneration = 1;
  return store;
}

int run() {
  constexpr std::int32_t kSize = 4096;
  SignalStore store = noiseStore(std::int64_t{kMoves + 1} * kSize);
  SpectrogramView view(store, std::size_t{64} << 20, 1);
  view.makeFFT(AnalysisSettings{kSize, 1}, 1920, 1080);
  const FrequencyBand band = view.shownBand();
  std::vector<double> magnitudes;
  std::vector<double> times;
  double checksum = 0;
  for (int move = 0; move < kMoves; ++move) {
    const Clock::time_point start = Clock::now();
    view.frameSpectrum(move, magnitudes);
    const std::optional<SlicePeak> peak = slicePeak(magnitudes, view.binHz(), band);
    const std::vector<SlicePoint> points = slicePoints(magnitudes, view.binHz(), band, -100, 1920, 118);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    checksum += (peak ? peak->frequencyHz : 0) + points.back().y;
  }
  sink = checksum;
  // The first move also makes the frame's buffers and the transform's tables.
  const double first = times.front();
  times.erase(times.begin());
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const double ninetyFifth = times[times.size() * 95 / 100];
  // The slowest move may include a wait for a core taken by another program: reported, not judged.
  std::printf("slice update on a pointer move, %d points: first %.3f ms; then over %zu frames median %.3f ms, "
              "95th percentile %.3f ms, slowest %.3f ms (goal <= %.0f ms)\n",
              kSize, first, times.size(), median, ninetyFifth, times.back(), kGoalMilliseconds);
  return median <= kGoalMilliseconds ? 0 : 1;
}

}  // namespace
}  // namespace spectrum::bench

int main() { return spectrum::bench::run(); }
