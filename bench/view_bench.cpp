// What a user of a long recording waits for with the on-demand analysis: a setting change, a page
// scrolled to new or to computed columns, a resize, the first screen after a load, and the peak
// memory. One run, wall-clock times (median of the repetitions) on a 6.2 h 48 kHz signal (2^30 - 1
// samples, the longest WAV the loader takes), with the cache bound and threads the viewer uses.
//
//   view_bench                 the screen figures
//   view_bench --write FILE.wav  write that signal as a WAV file
//   view_bench --load FILE.wav   time the open of such a file and its first screen, against
//                                reading the file with cat (run it in a process of its own)

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/memory_reuse.h"
#include "bench_support.h"
#include "long_signal.h"
#include "signal/load_context.h"
#include "signal/wav_loader.h"
#include "view/view_composer.h"

namespace spectrum::bench {
namespace {

constexpr std::int64_t kSamples = kLongestSignal;
constexpr int kRepetitions = 5;


struct Figures {
  double settingChange, scrollNew, scrollCached, resize;
};

// Composes the view of [position, position + view width) once all its columns are ready.
void showComplete(TiledSpectrogram& tiles, std::int64_t position, GreyImage& view, ViewComposer& composer) {
  tiles.computeNow(position, position + view.width());
  composer.compose(tiles, position, view);
}

Figures measure(const std::vector<std::int16_t>& samples, const AnalysisSettings& settings) {
  const SignalSpan signal{samples.data(), kSamples};
  std::vector<double> change, scrollNew, scrollCached, resize;
  const std::int64_t width = spectrogramWidth(kSamples, settings);
  for (int r = 0; r < kRepetitions; ++r) {
    TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
    ViewComposer composer;
    GreyImage view(1920, 1080);
    const std::int64_t position = width / 3 + r * 7919 * 64 % std::max<std::int64_t>(width / 3, 1);
    // The analysis of another setting is on screen; then the user picks this one.
    tiles.setAnalysis(signal, 1, {settings.fftSize == 512 ? 1024 : 512, 1});
    showComplete(tiles, position, view, composer);
    auto start = Clock::now();
    tiles.setAnalysis(signal, 1, settings);
    showComplete(tiles, position, view, composer);
    change.push_back(millisecondsSince(start));

    start = Clock::now();
    showComplete(tiles, position + 1920, view, composer);
    scrollNew.push_back(millisecondsSince(start));

    start = Clock::now();
    showComplete(tiles, position, view, composer);
    scrollCached.push_back(millisecondsSince(start));

    GreyImage small(640, 480);
    showComplete(tiles, position, small, composer);
    start = Clock::now();
    GreyImage large(1920, 1080);
    showComplete(tiles, position, large, composer);
    resize.push_back(millisecondsSince(start));
  }
  return {median(change), median(scrollNew), median(scrollCached), median(resize)};
}

void writeWave(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  writeWaveHeader(out, kSamples, 48000);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(2 * kSamples));
}

void measureLoad(const std::string& path) {
  const std::string cat = "cat '" + path + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return;  // into the page cache, as both timings below find it
  auto start = Clock::now();
  if (std::system(cat.c_str()) != 0) return;
  const double catMs = millisecondsSince(start);

  SignalStore store;
  QuietDialogs dialogs;
  TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
  ViewComposer composer;
  Clock::time_point opened;  // when the loader hands over to the analysis
  LoadContext context{dialogs, [&] {
                        opened = Clock::now();
                        makeFFT(store, AnalysisSettings{512, 1}, 1920, 1080);
                      },
                      [&] {
                        tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, analysisSettingsOf(store));
                        showComplete(tiles, 0, store.viewImage, composer);
                      }};
  start = Clock::now();
  openWaveFile(store, path, context);
  const double total = millisecondsSince(start);
  const double afterOpen = std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
  std::printf("open of the 6.2 h WAV (%.0f MB, its samples read in place): %.1f ms (cat of the file: %.0f ms); "
              "from there to the first complete 1920 x 1080 screen at 512: %.1f ms\n",
              2.0 * kSamples / 1e6, total - afterOpen, catMs, afterOpen);
}

}  // namespace
}  // namespace spectrum::bench

int main(int argc, char** argv) {
  spectrum::keepFreedMemoryForReuse();
  using namespace spectrum;
  using namespace spectrum::bench;
  if (argc == 3 && std::string(argv[1]) == "--write") {
    writeWave(argv[2], longSignal());
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--load") {
    measureLoad(argv[2]);
    std::printf("peak RSS %.0f MB\n", peakMegabytes());
    return 0;
  }
  const std::vector<std::int16_t> samples = longSignal();
  std::printf("6.2 h signal, %d threads, cache bound %zu MiB, median of %d; milliseconds\n", defaultBuildThreads(),
              defaultTileCacheBytes() >> 20, kRepetitions);
  std::printf("%-16s %14s %14s %14s %14s\n", "N / shift", "setting change", "page to new", "page to cached",
              "resize");
  for (const std::int32_t n : {64, 512, 4096}) {
    for (const std::int32_t d : {1, 64}) {
      const Figures f = measure(samples, {n, d});
      std::printf("%-16s %14.1f %14.1f %14.2f %14.2f\n", (std::to_string(n) + (d == 1 ? " / Размер" : " / Размер/64")).c_str(),
                  f.settingChange, f.scrollNew, f.scrollCached, f.resize);
    }
  }
  const double samplesMb = 2.0 * kSamples / (1024.0 * 1024.0);
  const double bound = samplesMb + static_cast<double>(defaultTileCacheBytes() >> 20) + 150.0;
  std::printf("peak RSS %.0f MB; samples %.0f MB + cache bound %zu MB + 150 MB = %.0f MB\n", peakMegabytes(), samplesMb,
              defaultTileCacheBytes() >> 20, bound);
  return 0;
}
