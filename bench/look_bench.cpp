// What a change of the look costs on a 1920 x 1080 view whose columns are computed: another level
// scale, floor or gain (each visible tile's levels made again from its magnitudes, then the view
// composed), another band (the view composed from other rows), another frequency scale (its row
// table made and the view composed from it) and another palette (nothing of the
// spectrogram at all: the view is composed again and drawn through another colour table).
// Wall-clock medians of several changes, with the threads and cache the viewer uses; and the bytes
// a cached pixel costs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/memory_reuse.h"
#include "view/frequency_band.h"
#include "view/frequency_scale.h"
#include "view/view_composer.h"
#include "bench_support.h"

namespace spectrum::bench {
namespace {

constexpr int kRepetitions = 9;

void measure(const AnalysisSettings& settings) {
  const std::int64_t columns = 4 * 1920;
  const std::vector<std::int16_t> samples = noise(columns * settings.hop() + settings.fftSize);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
  tiles.setAnalysis(signal, 1, settings);
  const std::int64_t position = 1920 + 100;  // not on a tile boundary
  tiles.computeNow(position, position + 1920);
  ViewComposer composer;
  GreyImage view(1920, 1080);
  composer.compose(tiles, position, view);

  const auto timed = [&](auto change) {
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r) {
      const Clock::time_point start = Clock::now();
      change(r);
      composer.compose(tiles, position, view);
      times.push_back(millisecondsSince(start));
    }
    return median(times);
  };
  const double scale = timed([&](int r) {
    tiles.setLevelMapping(r % 2 == 0 ? LevelMapping{LevelScale::kDecibel, 1, -100} : LevelMapping{LevelScale::kLinear, 2, -100});
  });
  const double floor = timed([&](int r) {
    tiles.setLevelMapping({LevelScale::kDecibel, 1, r % 2 == 0 ? -80 : -120});
  });
  const double gain = timed([&](int r) { tiles.setLevelMapping({LevelScale::kLinear, r % 2 == 0 ? 4 : 8, -100}); });
  const double band = timed([&](int r) {
    composer.setRowBand(bandRows(r % 2 == 0 ? FrequencyBand{300, 3400} : FrequencyBand{1000, 8000}, 48000,
                                 settings.fftSize));
  });
  composer.setRowBand({});
  // Another frequency scale: its row table made (as the view makes it at a switch) and the view
  // composed from the maxima of the rows' bins; then back to the linear area averaging.
  const double frequencyScale = timed([&](int r) {
    const FrequencyScale chosen = r % 2 == 0 ? FrequencyScale::kLog : FrequencyScale::kMel;
    composer.setMaxRows(scaleRows(chosen, scaleEnds(chosen, {}, 48000, settings.fftSize), 48000, settings.fftSize, 1080));
  });
  const double linearScale = timed([&](int) { composer.setMaxRows({}); });
  const double palette = timed([](int) {});
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(0, 1, blocks);
  const double linear = timed([&](int r) {
    tiles.setLevelMapping(r % 2 == 0 ? LevelMapping{} : LevelMapping{LevelScale::kDecibel, 1, -60});
  });
  std::printf("N=%4d shift /%-2d rows %4d, tile %5lld columns: dB/lin x2 %5.2f ms, floor %5.2f ms, gain %5.2f ms, "
              "back to linear %4.2f ms, band %4.2f ms, palette %4.2f ms, log/mel scale %4.2f ms, "
              "linear scale %4.2f ms\n",
              settings.fftSize, settings.shiftDivisor, settings.rows(), static_cast<long long>(tiles.tileColumns()),
              scale, floor, gain, linear, band, palette, frequencyScale, linearScale);
}

}  // namespace
}  // namespace spectrum::bench

int main() {
  spectrum::keepFreedMemoryForReuse();
  using namespace spectrum;
  std::printf("1920 x 1080 view, %d threads, cache bound %zu MiB\n", defaultBuildThreads(),
              defaultTileCacheBytes() >> 20);
  for (const std::int32_t size : {512, 2048, 4096}) bench::measure({size, 1});
  Tile tile;
  tile.pixels = GreyImage(1024, 512);
  tile.magnitudes.resize(tile.pixels.byteCount());
  std::printf("cached bytes per pixel, every scale: %.3f (1 linear level + 4 magnitude + 1 level of the look in use)\n",
              static_cast<double>(tileBytes(tile)) / static_cast<double>(tile.pixels.byteCount()));
  return 0;
}
