#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "signal/sound_file_loader.h"

namespace spectrum::testing_support {

// Writes frames of interleaved full-scale values with libsndfile.
inline std::string writeSoundFile(const std::string& path, int format, int channels, int rate,
                                  const std::vector<double>& values) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error(std::string("cannot write fixture: ") + sf_strerror(nullptr));
  sf_writef_double(file, values.data(), static_cast<sf_count_t>(values.size() / static_cast<std::size_t>(channels)));
  sf_close(file);
  return path;
}

// Interleaved frames of a tone on each channel (each its own pitch) under noise, peaking at
// peak of full scale: with a peak above 1 some values lie beyond full scale.
inline std::vector<double> toneAndNoise(int channels, std::int64_t frames, double peak, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-0.2, 0.2);
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(frames * channels));
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c)
      values.push_back(peak * (0.8 * std::sin(0.01 * (c + 1) * static_cast<double>(i)) + noise(random)));
  }
  return values;
}

// Every sample of a file decoded from its start in one pass, of the channel the item stands for
// when it asks (nothing: the default, the mean), and the report the sound-file loader shows.
struct FullRead {
  std::vector<std::int16_t> samples;
  std::string report;
};

inline FullRead loaderFullRead(const std::string& path, std::optional<int> channelItem = std::nullopt) {
  FullRead read;
  SF_INFO info{};
  SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &info);
  if (handle != nullptr) {
    const int channel = info.channels == 1 ? 0 : channelOfItem(channelItem.value_or(info.channels), info.channels);
    std::vector<double> values(static_cast<std::size_t>(4096 * info.channels));
    while (true) {
      const sf_count_t got = sf_readf_double(handle, values.data(), 4096);
      if (got <= 0) break;
      const std::size_t start = read.samples.size();
      read.samples.resize(start + static_cast<std::size_t>(got));
      convertFrames(std::span<const double>(values.data(), static_cast<std::size_t>(got * info.channels)),
                    info.channels, channel, std::span<std::int16_t>(read.samples).subspan(start));
    }
    sf_close(handle);
  }
  LoadHarness h;
  if (channelItem) h.dialogs.itemAnswers.push_back(*channelItem);
  openSoundFile(h.store, path, h.context);
  const std::vector<std::string> messages = h.dialogs.texts("message");
  read.report = messages.empty() ? std::string() : messages.front();
  return read;
}

}  // namespace spectrum::testing_support
