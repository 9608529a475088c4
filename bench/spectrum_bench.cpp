// Transform and rebuild speed, each beside an FFTW reference timed in the same run.
// After the table come the fastest repetition of each benchmark and ratios between them, in CPU
// time: other work on a shared machine only ever adds time. On a busy machine run it as
//   spectrum_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "analysis/fft.h"
#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/window_table.h"
#include "fftw_frames.h"
#include "speech_signal.h"
#include "view/view_composer.h"
#include "signal/memory_sample_source.h"

namespace spectrum::bench {
namespace {

constexpr std::int32_t kSampleRate = 48000;
constexpr double kSeconds = 600.0;  // ten minutes
constexpr std::uint32_t kSeed = 20240607;

const std::vector<std::int16_t>& speechSamples() {
  static const std::vector<std::int16_t> samples = speechLikeSignal(kSampleRate, kSeconds, kSeed);
  return samples;
}

// One shared store holding the ten-minute signal; each benchmark sets the analysis fields it needs.
SignalStore& speechStore() {
  static SignalStore store = [] {
    SignalStore s;
    s.samples = std::make_shared<MemorySampleSource>(speechSamples());
    s.sampleCount = static_cast<std::int64_t>(speechSamples().size());
    s.sampleRate = kSampleRate;
    return s;
  }();
  return store;
}

std::int32_t spectrogramWidth(std::int32_t n, std::int32_t d) {
  return static_cast<std::int32_t>((speechStore().sampleCount / n) * d + 1);
}

std::vector<double> randomPoints(std::int32_t n) {
  std::mt19937 generator(kSeed);
  std::uniform_real_distribution<double> uniform(-32768.0, 32767.0);
  std::vector<double> points(2 * static_cast<std::size_t>(n));
  for (std::int32_t p = 0; p < n; ++p) points[2 * p] = uniform(generator);  // real frames, as the builder's
  return points;
}

// The builder's direction: negative exponent and 1/N, on a fresh copy of one frame each time.
void complexFftBench(benchmark::State& state, std::int32_t n) {
  const std::vector<double> input = randomPoints(n);
  TReal1DArray values(input.size());
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), values.begin());
    complexFFT(values, n, true);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["transforms/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void fftwComplexBench(benchmark::State& state, std::int32_t n) {
  const std::vector<double> input = randomPoints(n);
  fftw_complex* buffer = fftw_alloc_complex(static_cast<std::size_t>(n));
  fftw_plan plan = fftw_plan_dft_1d(n, buffer, buffer, FFTW_FORWARD, FFTW_MEASURE);
  if (buffer == nullptr || plan == nullptr) throw std::bad_alloc();
  double* values = &buffer[0][0];
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), values);
    fftw_execute(plan);
    for (std::int32_t i = 0; i < 2 * n; ++i) values[i] = values[i] / n;
    benchmark::DoNotOptimize(values);
    benchmark::ClobberMemory();
  }
  state.counters["transforms/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
  fftw_destroy_plan(plan);
  fftw_free(buffer);
}

// A whole image as the command line makes it: the image created, every frame transformed and written.
void makeFftBench(benchmark::State& state, std::int32_t n, std::int32_t shiftIndex) {
  SignalStore& store = speechStore();
  const AnalysisSettings settings{n, shiftDivisorForIndex(shiftIndex)};
  for (auto _ : state) {
    const GreyImage image = wholeSpectrogram(signalSpanOf(store), settings);
    benchmark::DoNotOptimize(image.row(0));
  }
  const std::int64_t frames = spectrogramFrameCount(store.sampleCount, settings);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

// The frame loop alone into an already sized image, for comparing write patterns.
void framesBench(benchmark::State& state, std::int32_t n, std::int32_t d, std::int32_t batch) {
  const SignalStore& store = speechStore();
  GreyImage image(spectrogramWidth(n, d), n / 2);
  std::int32_t frames = 0;
  for (auto _ : state) {
    frames = paintSpectrogramFrames(signalSpanOf(store), {n, d}, image, batch);
    benchmark::DoNotOptimize(image.row(0));
  }
  state.counters["frames"] = frames;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

void fftwFramesBench(benchmark::State& state, std::int32_t n, std::int32_t d, std::int32_t batch) {
  const SignalStore& store = speechStore();
  FftwFrames fftw(n);
  GreyImage image(spectrogramWidth(n, d), n / 2);
  std::int32_t frames = 0;
  for (auto _ : state) {
    frames = fftw.paint(speechSamples(), static_cast<std::int32_t>(store.sampleCount), d, batch, image);
    benchmark::DoNotOptimize(image.row(0));
  }
  state.counters["frames"] = frames;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

// The shipped frame loop (lanes, threads) into an already sized image, like fftwFramesBench.
void laneFramesBench(benchmark::State& state, std::int32_t n, std::int32_t d, InstructionSet set, std::int32_t threads) {
  const SignalStore& store = speechStore();
  GreyImage image(spectrogramWidth(n, d), n / 2);
  std::int32_t frames = 0;
  for (auto _ : state) {
    frames = paintSpectrogramLanes(signalSpanOf(store), {n, d}, image, threads, set);
    benchmark::DoNotOptimize(image.row(0));
  }
  state.counters["frames"] = frames;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

// What a window costs: the shipped frame loop on one thread with the best instruction set, frames
// weighted with the window or (rect) not at all.
void windowedLanesBench(benchmark::State& state, std::int32_t n, std::int32_t d, WindowFunction window) {
  const SignalStore& store = speechStore();
  GreyImage image(spectrogramWidth(n, d), n / 2);
  std::int32_t frames = 0;
  for (auto _ : state) {
    frames = paintSpectrogramLanes(signalSpanOf(store), {n, d, window}, image, 1, bestInstructionSet());
    benchmark::DoNotOptimize(image.row(0));
  }
  state.counters["frames"] = frames;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

// The same for one run of 64 columns (what a worker paints between two looks at its stop token),
// at positions that move through the signal: many short iterations, so that the fastest of them
// says what the window costs even on a busy machine.
void windowedRunBench(benchmark::State& state, std::int32_t n, WindowFunction window) {
  const SignalStore& store = speechStore();
  const AnalysisSettings settings{n, 1, window};
  const LaneFrames frames = laneFramesOf(signalSpanOf(store), settings);
  GreyImage run(kLanePaintColumns, n / 2);
  std::vector<double> scratch(static_cast<std::size_t>(laneScratchDoubles(n)));
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(n / 2) * kLanePaintColumns);
  const std::int64_t runs = spectrogramFrameCount(store.sampleCount, settings) / kLanePaintColumns - 1;
  std::int64_t first = 0;
  for (auto _ : state) {
    lanePaint(bestInstructionSet(), frames, first, first + kLanePaintColumns, run.row(0), run.width(), first, n / 2,
              scratch.data(), levels.data());
    benchmark::DoNotOptimize(run.row(0));
    first = (first + 7 * kLanePaintColumns) % (runs * kLanePaintColumns);
  }
  state.counters["frames"] = kLanePaintColumns;
}

// The same for the one-frame path behind the level panel and the table (FrameMagnitudes):
// one frame loaded, weighted or not, and transformed with complexFFT.
void windowedFrameBench(benchmark::State& state, std::int32_t n, WindowFunction window) {
  const SignalStore& store = speechStore();
  TReal1DArray points(2 * static_cast<std::size_t>(n));
  const double* weights = frameWeights(window, n);
  std::int64_t start = 0;
  for (auto _ : state) {
    loadFrame(signalSpanOf(store), n, start, weights, points.data());
    complexFFT(points, n, true);
    benchmark::DoNotOptimize(points.data());
    start = (start + 7919) % (store.sampleCount - n);
  }
  state.counters["transforms/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

// A redraw that finds the analysis current: a full-HD view from a 2048-row spectrogram.
void composeViewBench(benchmark::State& state) {
  std::mt19937 generator(kSeed);
  GreyImage spectrogram(8192, 2048);
  for (std::int32_t y = 0; y < spectrogram.height(); ++y)
    for (std::int32_t x = 0; x < spectrogram.width(); ++x) spectrogram.row(y)[x] = static_cast<std::uint8_t>(generator());
  GreyImage view(1920, 1080);
  ViewComposer composer;
  std::int32_t position = 0;
  for (auto _ : state) {
    composer.compose(spectrogram, position, view);
    position = (position + 97) % (spectrogram.width() - view.width());
    benchmark::DoNotOptimize(view.row(0));
  }
}

// Peak resident memory of one whole rebuild at 4096 / d = 64 on the ten-minute signal, against
// the bytes of the samples and the image. Run alone (--peak_memory), since the peak of a process
// only ever grows.
int peakMemoryRun() {
  SignalStore& store = speechStore();
  const BuildRequest request{"4096", 6, 1920, 1080};
  makeFFT(store, request);
  const GreyImage spectrogram = wholeSpectrogram(signalSpanOf(store), analysisSettingsOf(store));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
  const double samples = static_cast<double>(store.sampleCount) * sizeof(std::int16_t);
  const double image = static_cast<double>(spectrogram.byteCount());
  const double view = static_cast<double>(store.viewImage.byteCount());
  const double mb = 1024.0 * 1024.0;
  std::printf("rebuild 4096/d64 of %.0f s: image %d x %d\n", kSeconds, spectrogram.width(), spectrogram.height());
  std::printf("samples %10.1f MB\nimage   %10.1f MB\nview    %10.1f MB\nsum     %10.1f MB\npeak RSS %9.1f MB\n"
              "peak - (samples + image + view) = %.1f MB (%.2f %% of samples + image)\n",
              samples / mb, image / mb, view / mb, (samples + image + view) / mb, peak / mb,
              (peak - samples - image - view) / mb, 100.0 * (peak - samples - image - view) / (samples + image));
  return 0;
}

// Passes the table on to the console and keeps, for each benchmark, its fastest repetition's CPU
// time per iteration and the frames it computed per iteration, for the summary after the table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved run reads cleanly.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      // The registered name, without suffixes such as min_time.
      const std::string& name = run.run_name.function_name;
      const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const double realSeconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const bool repetition = run.run_type == Run::RT_Iteration;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (repetition || (median && !fromRepetitions_.count(name))) {
        const auto entry = fastest_.try_emplace(name, Fastest{seconds, realSeconds, 0.0}).first;
        entry->second.seconds = std::min(entry->second.seconds, seconds);
        entry->second.realSeconds = std::min(entry->second.realSeconds, realSeconds);
        const auto frames = run.counters.find("frames");
        if (frames != run.counters.end()) entry->second.frames = frames->second.value;
        if (repetition) fromRepetitions_.insert(name);
      }
      // Repeated runs show only their aggregates; the summary has the fastest.
      if (!repetition || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  void printFastest(const std::vector<std::string>& names) const {
    std::printf("\nFastest repetition, CPU time (and real time) per iteration\n");
    for (const std::string& name : names) {
      const auto found = fastest_.find(name);
      if (found == fastest_.end()) continue;
      const Fastest& f = found->second;
      if (f.frames > 0.0)
        std::printf("%-34s %10.3f ms (real %10.3f ms) %12.0f frames/s\n", name.c_str(), f.seconds * 1e3,
                    f.realSeconds * 1e3, f.frames / f.seconds);
      else
        std::printf("%-28s %12.0f ns %12.0f transforms/s\n", name.c_str(), f.seconds * 1e9, 1.0 / f.seconds);
    }
  }

  void printRatio(const std::string& what, const std::string& slower, const std::string& faster,
                  double scale = 1.0) const {
    const auto a = fastest_.find(slower);
    const auto b = fastest_.find(faster);
    if (a == fastest_.end() || b == fastest_.end()) return;
    std::printf("%-62s %6.2f\n", what.c_str(), scale * a->second.seconds / b->second.seconds);
  }

  // The same in real time, for threaded runs, whose CPU time counts only the calling thread.
  void printRealRatio(const std::string& what, const std::string& slower, const std::string& faster) const {
    const auto a = fastest_.find(slower);
    const auto b = fastest_.find(faster);
    if (a == fastest_.end() || b == fastest_.end()) return;
    std::printf("%-62s %6.2f\n", what.c_str(), a->second.realSeconds / b->second.realSeconds);
  }

 private:
  struct Fastest {
    double seconds;
    double realSeconds;
    double frames;
  };
  std::map<std::string, Fastest> fastest_;
  std::set<std::string> fromRepetitions_;
};

struct Build {
  std::int32_t n;
  std::int32_t shiftIndex;
  std::int32_t d;
};

constexpr Build kBuilds[] = {{512, 0, 1}, {4096, 3, 8}};
constexpr std::int32_t kBatches[] = {1, 8, 16, 32, 64};

bool operator==(const Build& a, const Build& b) { return a.n == b.n && a.d == b.d; }

std::string buildName(const Build& b) { return std::to_string(b.n) + "/d" + std::to_string(b.d); }


}  // namespace
}  // namespace spectrum::bench

int main(int argc, char** argv) {
  using namespace spectrum::bench;
  using spectrum::InstructionSet;
  using spectrum::WindowFunction;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--peak_memory") return peakMemoryRun();
  using spectrum::kFramesPerBatch;
  std::vector<std::string> registered;
  const auto add = [&](const std::string& name, auto function, auto... args) {
    registered.push_back(name);
    return benchmark::RegisterBenchmark(name.c_str(), function, args...);
  };
  const auto batchName = [](std::int32_t batch) { return "/batch" + std::to_string(batch); };

  for (std::int32_t n = 64; n <= 4096; n *= 2) {
    add("complexFFT/" + std::to_string(n), complexFftBench, n);
    add("fftw_c2c/" + std::to_string(n), fftwComplexBench, n);
  }
  for (const Build& b : kBuilds) {
    const std::string name = buildName(b);
    add("makeFFT_rebuild/" + name, makeFftBench, b.n, b.shiftIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    for (const std::int32_t batch : kBatches)
      add("frames/" + name + batchName(batch), framesBench, b.n, b.d, batch)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    for (const std::int32_t batch : {1, kFramesPerBatch})
      add("fftw_frames/" + name + batchName(batch), fftwFramesBench, b.n, b.d, batch)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
  }

  // Whole rebuilds: the shipped loop with each instruction set, and FFTW r2c, one thread each.
  const Build rebuilds[] = {{64, 0, 1},  {64, 3, 8},   {256, 0, 1},  {256, 3, 8},  {512, 0, 1},
                            {512, 3, 8}, {1024, 0, 1}, {1024, 3, 8}, {4096, 0, 1}, {4096, 3, 8}};
  const InstructionSet sets[] = {InstructionSet::kAvx512, InstructionSet::kAvx2, InstructionSet::kSse2};
  const auto laneName = [](const std::string& build, InstructionSet set, std::int32_t threads) {
    return "lanes/" + build + "/" + spectrum::instructionSetName(set) + "/t" + std::to_string(threads);
  };
  for (const Build& b : rebuilds) {
    const std::string name = buildName(b);
    if (std::find(std::begin(kBuilds), std::end(kBuilds), b) == std::end(kBuilds))
      add("fftw_frames/" + name + batchName(kFramesPerBatch), fftwFramesBench, b.n, b.d, kFramesPerBatch)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
    for (const InstructionSet set : sets)
      if (spectrum::instructionSetAvailable(set))
        add(laneName(name, set, 1), laneFramesBench, b.n, b.d, set, 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    add(laneName(name, spectrum::bestInstructionSet(), 2), laneFramesBench, b.n, b.d, spectrum::bestInstructionSet(), 2)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
  }
  add("compose_view/1920x1080_from_2048_rows", composeViewBench)->Unit(benchmark::kMicrosecond);

  // Each window against none, on the lanes and on the one-frame path.
  const Build windowed[] = {{64, 0, 1}, {512, 0, 1}, {4096, 3, 8}};
  const auto windowedName = [](const std::string& build, WindowFunction window) {
    return "window/" + build + "/" + spectrum::windowName(window);
  };
  for (const Build& b : windowed) {
    for (const WindowFunction window : {WindowFunction::kRect, WindowFunction::kHann, WindowFunction::kFlatTop})
      add(windowedName(buildName(b), window), windowedLanesBench, b.n, b.d, window)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
    for (const WindowFunction window : {WindowFunction::kRect, WindowFunction::kHann}) {
      add("window_run/" + std::to_string(b.n) + "/" + spectrum::windowName(window), windowedRunBench, b.n, window)
          ->Unit(benchmark::kMicrosecond);
      add("window_frame/" + std::to_string(b.n) + "/" + spectrum::windowName(window), windowedFrameBench, b.n, window);
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  reporter.printFastest(registered);
  std::printf("\nRatios of the fastest CPU times (above 1: the first is slower)\n");
  for (std::int32_t n = 64; n <= 4096; n *= 2)
    reporter.printRatio("complexFFT vs FFTW c2c, N = " + std::to_string(n), "complexFFT/" + std::to_string(n),
                        "fftw_c2c/" + std::to_string(n));
  const std::string shipped = batchName(kFramesPerBatch);
  for (const Build& b : kBuilds) {
    const std::string name = buildName(b);
    for (const std::int32_t batch : kBatches)
      if (batch != 1)
        reporter.printRatio("column by column vs batch of " + std::to_string(batch) + ", " + name,
                            "frames/" + name + batchName(1), "frames/" + name + batchName(batch));
    reporter.printRatio("frame loop vs FFTW frame loop, both batch " + std::to_string(kFramesPerBatch) + ", " + name,
                        "frames/" + name + shipped, "fftw_frames/" + name + shipped);
    reporter.printRatio("whole makeFFT rebuild vs FFTW frame loop, " + name, "makeFFT_rebuild/" + name,
                        "fftw_frames/" + name + shipped);
    reporter.printRatio("FFTW column by column vs batch of " + std::to_string(kFramesPerBatch) + ", " + name,
                        "fftw_frames/" + name + batchName(1), "fftw_frames/" + name + shipped);
  }
  std::printf("\nShipped rebuild (lanes, one thread) vs FFTW r2c frame loop (batch %d)\n", kFramesPerBatch);
  for (const Build& b : rebuilds) {
    const std::string name = buildName(b);
    for (const InstructionSet set : sets)
      reporter.printRatio(std::string(spectrum::instructionSetName(set)) + " vs FFTW, " + name, laneName(name, set, 1),
                          "fftw_frames/" + name + shipped);
  }
  std::printf("\nA window against none (%s, one thread): above 1 the window costs that share more\n",
              spectrum::instructionSetName(spectrum::bestInstructionSet()));
  for (const Build& b : windowed) {
    const std::string name = buildName(b);
    for (const WindowFunction window : {WindowFunction::kHann, WindowFunction::kFlatTop})
      reporter.printRatio(std::string(spectrum::windowName(window)) + " vs rect, lanes, " + name,
                          windowedName(name, window), windowedName(name, WindowFunction::kRect));
    reporter.printRatio("hann vs rect, lanes, one run of 64 columns, N = " + std::to_string(b.n),
                        "window_run/" + std::to_string(b.n) + "/hann", "window_run/" + std::to_string(b.n) + "/rect");
    reporter.printRatio("hann vs rect, one frame with complexFFT, N = " + std::to_string(b.n),
                        "window_frame/" + std::to_string(b.n) + "/hann", "window_frame/" + std::to_string(b.n) + "/rect");
  }
  std::printf("\nOne thread vs two threads (%s), real times\n",
              spectrum::instructionSetName(spectrum::bestInstructionSet()));
  for (const Build& b : rebuilds) {
    const std::string name = buildName(b);
    reporter.printRealRatio("speed-up of two threads, " + name, laneName(name, spectrum::bestInstructionSet(), 1),
                        laneName(name, spectrum::bestInstructionSet(), 2));
  }
  // With other work on the machine the real time of two threads says little; their summed CPU
  // time against one thread's shows what the split itself costs (2.00 = nothing).
  std::printf("\nOne thread's CPU time vs half the CPU time of both threads together (%s)\n",
              spectrum::instructionSetName(spectrum::bestInstructionSet()));
  for (const Build& b : rebuilds) {
    const std::string name = buildName(b);
    reporter.printRatio("two threads if both cores were free, " + name,
                        laneName(name, spectrum::bestInstructionSet(), 1),
                        laneName(name, spectrum::bestInstructionSet(), 2), 2.0);
  }
  benchmark::Shutdown();
  return 0;
}
