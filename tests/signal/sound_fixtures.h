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

// The samples the sound-file loader commits for a file, the channel item answered when it asks
// (nothing: the default, the mean), and the report it shows.
struct FullRead {
  std::vector<std::int16_t> samples;
  std::string report;
};

inline FullRead loaderFullRead(const std::string& path, std::optional<int> channelItem = std::nullopt) {
  LoadHarness h;
  if (channelItem) h.dialogs.itemAnswers.push_back(*channelItem);
  openSoundFile(h.store, path, h.context);
  const std::vector<std::string> messages = h.dialogs.texts("message");
  return {h.store.samples, messages.empty() ? std::string() : messages.front()};
}

}  // namespace spectrum::testing_support
