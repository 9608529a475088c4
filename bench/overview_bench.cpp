// What «Весь файл» costs on long recordings: the time to a preview and to the exact overview of a
// 1920 x 1080 view, against a whole rebuild of the same setting in the same run, and the time to
// change between two zoom levels already computed. One run, wall-clock milliseconds, with the
// viewer's threads and cache bounds.
//
//   overview_bench            1 h and 6.2 h of 48 kHz signal at 512 / Размер and 4096 / Размер/8

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "analysis/peak_columns.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/memory_reuse.h"
#include "long_signal.h"
#include "view/zoomed_view.h"
#include "bench_support.h"

namespace spectrum::bench {
namespace {

constexpr std::int64_t kLongest = kLongestSignal;
constexpr std::int64_t kHour = std::int64_t{48000} * 3600;
constexpr std::int32_t kViewWidth = 1920;
constexpr std::int32_t kViewHeight = 1080;

void measure(const std::vector<std::int16_t>& samples, std::int64_t count, const char* length,
             const AnalysisSettings& settings, const char* name) {
  const SignalSpan signal{samples.data(), count};
  const std::int64_t frames = spectrogramFrameCount(count, settings);

  Clock::time_point start = Clock::now();
  double rebuild = 0;
  {
    const GreyImage whole = wholeSpectrogram(signal, settings);
    rebuild = millisecondsSince(start);
  }

  TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
  tiles.setAnalysis(signal, 1, settings);
  PeakColumns peaks(&tiles, defaultTileCacheBytes() / 4, defaultBuildThreads());
  Arrivals arrivals;
  peaks.setReadyCallback([&] { arrivals.arrived(); });
  peaks.setAnalysis(signal, 1, settings);
  const ZoomGeometry fit(ZoomLevel::fit(), frames, kViewWidth);
  GreyImage view(kViewWidth, kViewHeight);
  ZoomedComposer composer;

  start = Clock::now();
  peaks.select(*fit.overviewBins());
  peaks.request(0, kViewWidth);
  arrivals.waitFor([&] { return covered(peaks, kViewWidth); });
  composer.compose(tiles, &peaks, fit, 0, view);
  const double preview = millisecondsSince(start);
  arrivals.waitFor([&] { return peaks.exact(); });
  composer.compose(tiles, &peaks, fit, 0, view);
  const double exact = millisecondsSince(start);

  // 1:1024 computed too (from the walked columns: nothing of the fitted view is reusable), then
  // back and forth between the two, each time to a complete exact view.
  const ZoomGeometry coarse(ZoomLevel::out(1024), frames, kViewWidth);
  peaks.select(*coarse.overviewBins());
  peaks.computeNow(0, kViewWidth);
  double change = 0;
  constexpr int kChanges = 10;
  for (int i = 0; i < kChanges; ++i) {
    const ZoomGeometry& to = i % 2 == 0 ? fit : coarse;
    start = Clock::now();
    peaks.select(*to.overviewBins());
    peaks.request(0, kViewWidth);
    arrivals.waitFor([&] { return peaks.exact(); });
    composer.compose(tiles, &peaks, to, 0, view);
    change += millisecondsSince(start);
  }
  std::printf("| %s | %s | %.0f | %.1f | %.0f | %.2f | %.2f |\n", length, name, rebuild, preview, exact,
              exact / rebuild, change / kChanges);
  std::fflush(stdout);
}

}  // namespace
}  // namespace spectrum::bench

int main() {
  spectrum::keepFreedMemoryForReuse();
  using namespace spectrum;
  using namespace spectrum::bench;
  const std::vector<std::int16_t> samples = longSignal();
  std::printf("| length | N / shift | whole rebuild | preview | exact «Весь файл» | exact ÷ rebuild | zoom change |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const std::int64_t count : {kHour, kLongest}) {
    const char* length = count == kHour ? "1 h" : "6.2 h";
    measure(samples, count, length, {512, 1}, "512 / Размер");
    measure(samples, count, length, {4096, 8}, "4096 / Размер/8");
  }
  std::printf("Peak resident memory: %.0f MB\n", peakMegabytes());
  return 0;
}
