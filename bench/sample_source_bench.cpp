// Reading a recording in place through the block cache, in samples per second, over a 256 MiB
// file of noise written to the temp folder at the start and removed at the end:
//   SequentialDiskCold   the whole file front to back in reads of 4096 samples, the file's pages
//                        dropped from the system's cache first and the block cache new
//   SequentialUncached   the same with the file in the system's cache: the block cache's own cost
//   SequentialCached     32 MiB of it again and again, all in the 64 MiB block cache
//   RandomUncached       reads of 4096 samples anywhere in the file (a quarter fits in the cache)
//   RandomCached/T       reads of 4096 samples anywhere in 32 MiB kept in the cache, on T threads
//   RandomMemory         the same reads from the same 32 MiB in memory, for comparison
//
//   sample_source_bench     (wall-clock time: the disk and other programs count)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/block_cached_source.h"
#include "signal/memory_sample_source.h"
#include "signal/pcm_file_reader.h"

namespace spectrum::bench {
namespace {

constexpr std::int64_t kHeaderBytes = 44;
constexpr std::int64_t kFileSamples = std::int64_t{128} << 20;  // 256 MiB
constexpr std::int64_t kCachedSamples = std::int64_t{16} << 20;  // 32 MiB
constexpr std::int64_t kReadSamples = 4096;
constexpr int kRandomReads = 4096;

std::string& filePath() {
  static std::string path;
  return path;
}

std::int16_t noiseAt(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(state) >> 16);
}

// The header's bytes, then the noise, little-endian.
void writeFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) throw std::runtime_error("cannot create " + path);
  std::vector<unsigned char> chunk(kHeaderBytes, 0);
  std::uint32_t state = 99;
  constexpr std::int64_t kChunkSamples = std::int64_t{1} << 20;
  bool written = true;
  for (std::int64_t first = 0; first < kFileSamples && written; first += kChunkSamples) {
    for (std::int64_t i = 0; i < kChunkSamples; ++i) {
      const auto bits = static_cast<std::uint16_t>(noiseAt(state));
      chunk.push_back(static_cast<unsigned char>(bits & 0xFF));
      chunk.push_back(static_cast<unsigned char>(bits >> 8));
    }
    written = ::write(descriptor, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    chunk.clear();
  }
  written = written && ::fsync(descriptor) == 0;
  ::close(descriptor);
  if (!written) throw std::runtime_error("cannot write " + path);
}

void dropFromSystemCache(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  ::close(descriptor);
}

std::unique_ptr<BlockCachedSource> openSource() {
  return std::make_unique<BlockCachedSource>(std::make_unique<PcmFileReader>(filePath(), kHeaderBytes, kFileSamples));
}

void readAll(const SampleSource& source, std::int64_t end, std::vector<std::int16_t>& out) {
  for (std::int64_t first = 0; first < end; first += kReadSamples) {
    source.read(first, kReadSamples, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

void sequential(benchmark::State& state, bool diskCold) {
  std::vector<std::int16_t> out(kReadSamples);
  for (auto _ : state) {
    state.PauseTiming();
    if (diskCold) dropFromSystemCache(filePath());
    const auto source = openSource();
    state.ResumeTiming();
    readAll(*source, kFileSamples, out);
  }
  state.SetItemsProcessed(state.iterations() * kFileSamples);
}
BENCHMARK_CAPTURE(sequential, DiskCold, true)->Name("SequentialDiskCold")->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_CAPTURE(sequential, Uncached, false)->Name("SequentialUncached")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void sequentialCached(benchmark::State& state) {
  const auto source = openSource();
  std::vector<std::int16_t> out(kReadSamples);
  readAll(*source, kCachedSamples, out);
  for (auto _ : state) readAll(*source, kCachedSamples, out);
  state.SetItemsProcessed(state.iterations() * kCachedSamples);
}
BENCHMARK(sequentialCached)->Name("SequentialCached")->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();

void randomReads(benchmark::State& state, const SampleSource& source, std::int64_t span) {
  std::mt19937_64 random(static_cast<std::uint64_t>(state.thread_index()) + 1);
  std::uniform_int_distribution<std::int64_t> start(0, span - kReadSamples);
  std::vector<std::int16_t> out(kReadSamples);
  for (auto _ : state) {
    for (int i = 0; i < kRandomReads; ++i) {
      source.read(start(random), kReadSamples, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRandomReads * kReadSamples);
}

void randomUncached(benchmark::State& state) {
  const auto source = openSource();
  randomReads(state, *source, kFileSamples);
}
BENCHMARK(randomUncached)->Name("RandomUncached")->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();

// One source for every thread of a run, its cache filled before the first.
const BlockCachedSource& cachedSource() {
  static const std::unique_ptr<BlockCachedSource> source = [] {
    auto made = openSource();
    std::vector<std::int16_t> out(kReadSamples);
    readAll(*made, kCachedSamples, out);
    return made;
  }();
  return *source;
}

void randomCached(benchmark::State& state) { randomReads(state, cachedSource(), kCachedSamples); }
BENCHMARK(randomCached)->Name("RandomCached")->Unit(benchmark::kMillisecond)->MinTime(0.3)->Threads(1)->Threads(2)->UseRealTime();

void randomMemory(benchmark::State& state) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kCachedSamples));
  cachedSource().read(0, kCachedSamples, samples.data());
  const MemorySampleSource memory(std::move(samples));
  randomReads(state, memory, kCachedSamples);
}
BENCHMARK(randomMemory)->Name("RandomMemory")->Unit(benchmark::kMillisecond)->MinTime(0.3)->UseRealTime();

}  // namespace
}  // namespace spectrum::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string pattern = (std::filesystem::temp_directory_path() / "sample-source-bench-XXXXXX").string();
  const int made = ::mkstemp(pattern.data());
  if (made < 0) {
    std::perror("mkstemp");
    return 1;
  }
  ::close(made);
  spectrum::bench::filePath() = pattern;
  int result = 0;
  try {
    spectrum::bench::writeFile(pattern);
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    result = 1;
  }
  std::remove(pattern.c_str());
  benchmark::Shutdown();
  return result;
}
