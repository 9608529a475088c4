#pragma once

// Shared pieces of the fuzz targets: a check that ends the run, an in-memory file that the
// loaders open by name, the window's steps after a load, and the signal every load must leave
// alone unless it succeeds.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"
#include "support/scripted_dialogs.h"
#include "support/store_differences.h"
#include "support/store_samples.h"
#include "view/view_composer.h"

namespace spectrum::fuzz {

// A broken property is a finding: abort, so that libFuzzer saves the input.
#define FUZZ_REQUIRE(condition)                                                             \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: requirement failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

// Whether an exception's what() is the expected message. what() is a C string, so a text with a
// zero byte in it (a typed answer may hold one) reads only up to that byte.
inline bool messageIs(const std::string& what, const std::string& expected) {
  return what == std::string(expected.c_str());
}

// A file that lives in memory and has a path (/proc/self/fd/N), so that each input costs no disk
// and every open by name is a real open of a regular file.
class MemoryFile {
 public:
  MemoryFile() : descriptor_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (descriptor_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
  }
  ~MemoryFile() { ::close(descriptor_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& path() const { return path_; }

  void assign(const std::uint8_t* data, std::size_t size) {
    FUZZ_REQUIRE(::ftruncate(descriptor_, 0) == 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t wrote = ::pwrite(descriptor_, data + done, size - done, static_cast<off_t>(done));
      FUZZ_REQUIRE(wrote > 0);
      done += static_cast<std::size_t>(wrote);
    }
  }

 private:
  int descriptor_;
  std::string path_;
};

// The window's two steps after a load, with the real builder and composer at a small view.
inline const BuildRequest kLoadRequest{"64", 1, 24, 16};

struct LoadFixture {
  SignalStore store;
  testing_support::ScriptedDialogs dialogs;
  bool built = false;
  LoadContext context{dialogs,
                      [this] {
                        built = true;
                        makeFFT(store, kLoadRequest);
                      },
                      [this] {
                        makeFFT(store, kLoadRequest);
                        composeView(wholeSpectrogram(signalSpanOf(store), analysisSettingsOf(store)), 0,
                                    store.viewImage);
                      },
                      ","};
};

// The signal a failed or rejected load must keep: a few hundred samples at 8000 Hz, built and
// composed with other settings than the load's, so that a partial rebuild would show.
inline const SignalStore& previousSignal() {
  static const SignalStore store = [] {
    SignalStore s;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 700; ++i) samples.push_back(static_cast<std::int16_t>((i * 7919) % 4001 - 2000));
    testing_support::putSamples(s, std::move(samples));
    s.sampleRate = 8000;
    makeFFT(s, BuildRequest{"128", 2, 20, 12});
    composeView(wholeSpectrogram(signalSpanOf(s), analysisSettingsOf(s)), 3, s.viewImage);
    return s;
  }();
  return store;
}

// After a successful load: the signal is the file's values (bytes beyond the end read as 0), the
// analysis was rebuilt with the load's settings.
inline void requireLoaded(const SignalStore& store, const std::uint8_t* bytes, std::size_t byteCount,
                          std::int64_t valueCount, std::int32_t rate) {
  FUZZ_REQUIRE(store.sampleCount == valueCount);
  const std::vector<std::int16_t> samples = testing_support::storedSamples(store);
  FUZZ_REQUIRE(samples.size() == static_cast<std::size_t>(valueCount));
  FUZZ_REQUIRE(store.sampleRate == rate);
  const auto byteAt = [&](std::size_t i) -> std::uint16_t { return i < byteCount ? bytes[i] : 0; };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::int16_t>(byteAt(2 * i) | byteAt(2 * i + 1) << 8);
    FUZZ_REQUIRE(samples[i] == value);
  }
  FUZZ_REQUIRE(store.fftSize == 64 && store.shiftDivisor == 2);
  FUZZ_REQUIRE(store.viewImage.width() == kLoadRequest.viewWidth);
  FUZZ_REQUIRE(store.viewImage.height() == kLoadRequest.viewHeight);
}

}  // namespace spectrum::fuzz
