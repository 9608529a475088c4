// Recordings longer than memory, opened as the viewer opens them: the samples stay in the file and
// are read as the screen needs them. Each figure in a process of its own, so that its peak memory
// is its own:
//
//   long_recording_bench --write-wav FILE.wav   the 6.2 h 48 kHz WAV (2^30 - 1 samples, 2.1 GB)
//   long_recording_bench --write-w64 FILE.w64   a week at 8 kHz as Wave64 (4.84e9 samples, 9.7 GB)
//   long_recording_bench --open FILE [N d]      from choosing the file to its first complete
//                                               1920 x 1080 screen (default 512 / Размер), then a
//                                               page of new columns at the end and one before it,
//                                               and the peak resident memory
//   long_recording_bench --overview FILE [N d]  the whole recording fitted into 1920 x 256 and
//                                               made exact, against the transforms alone of as
//                                               many frames (timed on part of the signal in memory)
//
// The file's pages are read into the system's cache first (cat), as after any earlier look at it.

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/spectrogram_lanes.h"
#include "analysis/tile_cache.h"
#include "bench_support.h"
#include "common/file_name.h"
#include "long_signal.h"
#include "signal/load_context.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"
#include "view/spectrogram_view.h"

namespace spectrum::bench {
namespace {

constexpr std::int64_t kPiece = std::int64_t{1} << 22;

void writeWave(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::int64_t count = kLongestSignal;
  writeWaveHeader(out, count, 48000);
  LongSignalGenerator generator;
  std::vector<std::int16_t> piece(kPiece);
  for (std::int64_t done = 0; done < count; done += kPiece) {
    const std::int64_t n = std::min(kPiece, count - done);
    generator.fill(piece.data(), n);
    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(2 * n));
  }
}

void writeWeek(const std::string& path) {
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_W64 | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    std::exit(1);
  }
  LongSignalGenerator generator;
  std::vector<std::int16_t> piece(kPiece);
  for (std::int64_t done = 0; done < kWeekAt8kHz; done += kPiece) {
    const std::int64_t n = std::min(kPiece, kWeekAt8kHz - done);
    generator.fill(piece.data(), n);
    sf_writef_short(file, piece.data(), n);
  }
  sf_close(file);
}

// Composes the view at scrollValue once everything it shows is computed.
void showComplete(SpectrogramView& view, SignalStore& store, std::int32_t scrollValue) {
  view.compose(scrollValue, store.viewImage);
  view.computeNow(scrollValue);
  view.compose(scrollValue, store.viewImage);
}

int open(const std::string& path, const AnalysisSettings& settings) {
  const std::string cat = "cat '" + path + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return 1;

  SignalStore store;
  QuietDialogs dialogs;
  SpectrogramView view(store, defaultTileCacheBytes(), defaultBuildThreads());
  LoadContext context{dialogs, [&] { view.makeFFT(settings, 1920, 1080); }, [&] { showComplete(view, store, 0); }};
  context.releaseSignal = [&] { view.releaseSignal(); };
  const auto start = Clock::now();
  if (hasSuffixIgnoringCase(path, ".wav")) {
    openWaveFile(store, path, context);
  } else {
    openSoundFile(store, path, context);
  }
  const double firstScreen = millisecondsSince(start);

  const std::int32_t end = view.geometry().scrollMaximum();
  auto at = Clock::now();
  showComplete(view, store, end);
  const double lastPage = millisecondsSince(at);
  at = Clock::now();
  showComplete(view, store, std::max(end - 1920, 0));
  const double pageBefore = millisecondsSince(at);

  std::printf("%s: %lld samples, %lld columns at %d / %d\n", path.c_str(), static_cast<long long>(store.sampleCount),
              static_cast<long long>(store.columnCount), settings.fftSize, settings.shiftDivisor);
  std::printf("  choosing the file to its first complete 1920 x 1080 screen: %.0f ms\n", firstScreen);
  std::printf("  page of new columns at the end: %.0f ms, the page before it: %.0f ms\n", lastPage, pageBefore);
  std::printf("  peak resident memory: %.0f MB\n", peakMegabytes());
  return 0;
}

int overview(const std::string& path, const AnalysisSettings& settings) {
  const std::string cat = "cat '" + path + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return 1;
  SignalStore store;
  QuietDialogs dialogs;
  SpectrogramView view(store, defaultTileCacheBytes(), defaultBuildThreads());
  LoadContext context{dialogs, [&] { view.makeFFT(settings, 1920, 256); }, [] {}};
  context.releaseSignal = [&] { view.releaseSignal(); };
  if (hasSuffixIgnoringCase(path, ".wav")) {
    openWaveFile(store, path, context);
  } else {
    openSoundFile(store, path, context);
  }
  view.zoomTo(ZoomLevel::fit(), 0, 0);
  auto start = Clock::now();
  showComplete(view, store, 0);
  const double whole = millisecondsSince(start) / 1000.0;

  // The same transforms on a part of the signal held in memory, on every core.
  constexpr std::int64_t kPart = std::int64_t{1} << 25;
  std::vector<std::int16_t> part(kPart);
  LongSignalGenerator().fill(part.data(), kPart);
  start = Clock::now();
  const GreyImage image = wholeSpectrogram(SignalSpan{part.data(), kPart}, settings);
  const double partSeconds = millisecondsSince(start) / 1000.0;
  const double framesPerSecond = static_cast<double>(spectrogramFrameCount(kPart, settings)) / partSeconds;
  const double transformsAlone = static_cast<double>(store.columnCount) / framesPerSecond;

  std::printf("%s: %lld frames at %d / %d fitted into 1920 x 256\n", path.c_str(),
              static_cast<long long>(store.columnCount), settings.fftSize, settings.shiftDivisor);
  std::printf("  exact overview: %.1f s; the transforms alone of as many frames: %.1f s (%.2f M frames/s); "
              "ratio %.2f\n", whole, transformsAlone, framesPerSecond / 1e6, whole / transformsAlone);
  std::printf("  peak resident memory: %.0f MB (the part in memory: %.0f MB of it)\n", peakMegabytes(),
              2.0 * kPart / (1 << 20) + static_cast<double>(image.byteCount()) / (1 << 20));
  return 0;
}

}  // namespace
}  // namespace spectrum::bench

int main(int argc, char** argv) {
  using namespace spectrum;
  using namespace spectrum::bench;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--write-wav") {
    writeWave(args[1]);
    return 0;
  }
  if (args.size() == 2 && args[0] == "--write-w64") {
    writeWeek(args[1]);
    return 0;
  }
  if ((args.size() == 2 || args.size() == 4) && args[0] == "--open") {
    AnalysisSettings settings{512, 1};
    if (args.size() == 4) settings = {std::stoi(args[2]), std::stoi(args[3])};
    return open(args[1], settings);
  }
  if ((args.size() == 2 || args.size() == 4) && args[0] == "--overview") {
    AnalysisSettings settings{512, 2};
    if (args.size() == 4) settings = {std::stoi(args[2]), std::stoi(args[3])};
    return overview(args[1], settings);
  }
  std::fprintf(stderr,
               "usage: long_recording_bench --write-wav FILE | --write-w64 FILE | --open FILE [N d] | "
               "--overview FILE [N d]\n");
  return 2;
}
