// What the user waits for before a picture changes, with the viewer's worker pool and cache:
//   LookChange/N     another level mapping (decibels and linear x2 in turn) on a computed 1920 x 1080
//                    view of N points, each visible tile's levels made again, then the view composed
//   GainChange/N     the same between linear x4 and x8
//   Palette/N        the same composition without a change of levels, for comparison
//   OverviewPreview/N  «Весь файл» of a 1 h recording at N points and shift /8: from the request to
//                    a preview in every one of 1920 pixels (a transform per pixel), then composed
//
//   first_picture_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/peak_columns.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/memory_reuse.h"
#include "long_signal.h"
#include "view/view_composer.h"
#include "view/zoomed_view.h"
#include "bench_support.h"

namespace spectrum::bench {
namespace {

constexpr std::int32_t kViewWidth = 1920;
constexpr std::int32_t kViewHeight = 1080;
constexpr std::int64_t kHour = std::int64_t{48000} * 3600;

// A computed view: 4 screens of columns, the second one shown, off the tiles' boundaries.
struct ComputedView {
  explicit ComputedView(std::int32_t fftSize)
      : settings{fftSize, 1},
        samples(noise(4 * kViewWidth * settings.hop() + fftSize)),
        tiles(defaultTileCacheBytes(), defaultBuildThreads()),
        view(kViewWidth, kViewHeight) {
    tiles.setAnalysis({samples.data(), static_cast<std::int64_t>(samples.size())}, 1, settings);
    tiles.computeNow(kPosition, kPosition + kViewWidth);
    composer.compose(tiles, kPosition, view);
  }
  static constexpr std::int64_t kPosition = kViewWidth + 100;
  AnalysisSettings settings;
  std::vector<std::int16_t> samples;
  TiledSpectrogram tiles;
  ViewComposer composer;
  GreyImage view;
};

void lookChange(benchmark::State& state) {
  ComputedView computed(static_cast<std::int32_t>(state.range(0)));
  int turn = 0;
  for (auto _ : state) {
    computed.tiles.setLevelMapping(turn++ % 2 == 0 ? LevelMapping{LevelScale::kDecibel, 1, -100}
                                                   : LevelMapping{LevelScale::kLinear, 2, -100});
    computed.composer.compose(computed.tiles, ComputedView::kPosition, computed.view);
    benchmark::DoNotOptimize(computed.view.row(0));
  }
}
// Process CPU time beside wall-clock time: on a machine shared with other work the first is the
// steadier measure of the work done, the second what the user waits.
BENCHMARK(lookChange)->Name("LookChange")->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void gainChange(benchmark::State& state) {
  ComputedView computed(static_cast<std::int32_t>(state.range(0)));
  int turn = 0;
  for (auto _ : state) {
    computed.tiles.setLevelMapping({LevelScale::kLinear, turn++ % 2 == 0 ? 4 : 8, -100});
    computed.composer.compose(computed.tiles, ComputedView::kPosition, computed.view);
    benchmark::DoNotOptimize(computed.view.row(0));
  }
}
BENCHMARK(gainChange)->Name("GainChange")->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void palette(benchmark::State& state) {
  ComputedView computed(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    computed.composer.compose(computed.tiles, ComputedView::kPosition, computed.view);
    benchmark::DoNotOptimize(computed.view.row(0));
  }
}
BENCHMARK(palette)->Name("Palette")->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

const std::vector<std::int16_t>& hourOfSignal() {
  static const std::vector<std::int16_t> samples = longSignal(kHour);
  return samples;
}

void overviewPreview(benchmark::State& state) {
  const AnalysisSettings settings{static_cast<std::int32_t>(state.range(0)), 8};
  const std::vector<std::int16_t>& samples = hourOfSignal();
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const ZoomGeometry fit(ZoomLevel::fit(), spectrogramFrameCount(signal.count, settings), kViewWidth);
  TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
  tiles.setAnalysis(signal, 1, settings);
  GreyImage view(kViewWidth, kViewHeight);
  ZoomedComposer composer;
  for (auto _ : state) {
    auto peaks = std::make_unique<PeakColumns>(&tiles, defaultTileCacheBytes() / 4, defaultBuildThreads());
    Arrivals arrivals;
    peaks->setReadyCallback([&] { arrivals.arrived(); });
    peaks->setAnalysis(signal, 1, settings);
    const auto start = std::chrono::steady_clock::now();
    peaks->select(*fit.overviewBins());
    peaks->request(0, kViewWidth);
    arrivals.waitFor([&] { return covered(*peaks, kViewWidth); });
    composer.compose(tiles, peaks.get(), fit, 0, view);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peaks.reset();  // stops the exact overview's work
  }
}
BENCHMARK(overviewPreview)
    ->Name("OverviewPreview")
    ->Arg(512)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
}  // namespace spectrum::bench

int main(int argc, char** argv) {
  spectrum::keepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
