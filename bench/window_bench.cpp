// What a window costs the transform: runs of 64 columns painted by the lane kernels (one thread,
// the best instruction set) with and without a window, taken in turns many times; the fastest of
// each is what the work itself costs, whatever else the machine does meanwhile.
//
// What a change of «Окно» costs on a 1920 x 1080 view: the visible columns computed again with
// the new window (tiles are kept per window), then the view composed; and going back to a window
// whose tiles are still cached. Wall-clock medians of several changes, with the threads and cache
// the viewer uses, beside two changes for comparison: of the shift (the same recompute with the
// rectangular window, measured in the same run) and of the view's size.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "analysis/window_table.h"
#include "common/memory_reuse.h"
#include "view/view_composer.h"
#include "bench_support.h"

namespace spectrum::bench {
namespace {

constexpr int kRepetitions = 9;

void measureTransform(std::int32_t fftSize) {
  constexpr int kTurns = 400;
  const std::vector<std::int16_t> samples = noise(std::int64_t{300} * kLanePaintColumns * fftSize / 4 + fftSize);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const std::int32_t rows = fftSize / 2;
  GreyImage run(kLanePaintColumns, rows);
  std::vector<double> scratch(static_cast<std::size_t>(laneScratchDoubles(fftSize)));
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(rows) * kLanePaintColumns);
  const auto paintRun = [&](WindowFunction window, std::int64_t first) {
    const LaneFrames frames = laneFramesOf(signal, {fftSize, 4, window});
    const Clock::time_point start = Clock::now();
    lanePaint(bestInstructionSet(), frames, first, first + kLanePaintColumns, run.row(0), run.width(), first, rows,
              scratch.data(), levels.data());
    return millisecondsSince(start);
  };
  double plain = 1e300;
  double windowed = 1e300;
  for (int turn = 0; turn < kTurns; ++turn) {
    const std::int64_t first = (turn % 250) * kLanePaintColumns;
    if (turn % 2 == 0) {
      plain = std::min(plain, paintRun(WindowFunction::kRect, first));
      windowed = std::min(windowed, paintRun(WindowFunction::kHann, first));
    } else {
      windowed = std::min(windowed, paintRun(WindowFunction::kHann, first));
      plain = std::min(plain, paintRun(WindowFunction::kRect, first));
    }
  }
  std::printf("N=%4d, 64 columns: rect %8.1f us, hann %8.1f us: the window costs %+.1f %%\n", fftSize, plain * 1e3,
              windowed * 1e3, 100.0 * (windowed / plain - 1.0));
}

// The windows a change goes to in turn, none of them the one before.
constexpr WindowFunction kWindows[] = {WindowFunction::kHann, WindowFunction::kBlackmanHarris, WindowFunction::kHamming,
                                       WindowFunction::kFlatTop, WindowFunction::kBlackman};

void measure(std::int32_t fftSize, std::int32_t shiftDivisor) {
  // Enough for the view at the position below also at half the shift divisor (twice the hop).
  const std::int64_t columns = 8 * 1920;
  const AnalysisSettings rect{fftSize, shiftDivisor, WindowFunction::kRect};
  const std::vector<std::int16_t> samples = noise(columns * rect.hop() + fftSize);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const std::int64_t position = 1920 + 100;  // not on a tile boundary
  ViewComposer composer;
  GreyImage view(1920, 1080);
  const auto show = [&](TiledSpectrogram& tiles, GreyImage& image) {
    tiles.computeNow(position, position + image.width());
    composer.compose(tiles, position, image);
  };

  std::vector<double> change, back, shift, resize;
  for (int r = 0; r < kRepetitions; ++r) {
    // A cache of its own each time, so that every change meets tiles not yet computed.
    TiledSpectrogram tiles(defaultTileCacheBytes(), defaultBuildThreads());
    tiles.setAnalysis(signal, 1, rect);
    show(tiles, view);

    // Each change from the rectangular window's view; taken in turns first and second, so that
    // neither always meets the fresher memory.
    const auto changeTo = [&](const AnalysisSettings& settings, std::vector<double>& times) {
      const Clock::time_point start = Clock::now();
      tiles.setAnalysis(signal, 1, settings);
      show(tiles, view);
      times.push_back(millisecondsSince(start));
      tiles.setAnalysis(signal, 1, rect);
      show(tiles, view);
    };
    const AnalysisSettings windowed{fftSize, shiftDivisor, kWindows[r % std::size(kWindows)]};
    const AnalysisSettings shifted{fftSize, shiftDivisor == 1 ? 2 : shiftDivisor / 2, WindowFunction::kRect};
    if (r % 2 == 0) {
      changeTo(windowed, change);
      changeTo(shifted, shift);
    } else {
      changeTo(shifted, shift);
      changeTo(windowed, change);
    }

    Clock::time_point start = Clock::now();
    tiles.setAnalysis(signal, 1, windowed);
    show(tiles, view);
    back.push_back(millisecondsSince(start));
    tiles.setAnalysis(signal, 1, rect);

    GreyImage small(640, 480);
    show(tiles, small);
    start = Clock::now();
    GreyImage large(1920, 1080);
    show(tiles, large);
    resize.push_back(millisecondsSince(start));
  }
  std::printf("N=%4d shift /%-2d: another window %6.1f ms, another shift %6.1f ms, back to a cached window %5.2f ms, "
              "resize 640x480 -> 1920x1080 %5.2f ms\n",
              fftSize, shiftDivisor, median(change), median(shift), median(back), median(resize));
}

}  // namespace
}  // namespace spectrum::bench

int main() {
  spectrum::keepFreedMemoryForReuse();
  using namespace spectrum;
  std::printf("1920 x 1080 view, %d threads, %s, cache bound %zu MiB, median of %d\n", defaultBuildThreads(),
              instructionSetName(bestInstructionSet()), defaultTileCacheBytes() >> 20, bench::kRepetitions);
  for (const std::int32_t size : {64, 512, 4096}) bench::measureTransform(size);
  for (const std::int32_t size : {512, 4096})
    for (const std::int32_t shift : {1, 64}) bench::measure(size, shift);
  return 0;
}
