/*
 * Writes the signals the window tests load into files and builds the sample vectors they compare
 * with. WAV and headerless data bytes come from the wave_bytes helpers and go through writeFile,
 * while FLAC and Ogg Vorbis files are written with libsndfile. When a file cannot be opened or
 * written, the whole run stops with qFatal, so no test goes on with a missing or partial fixture.
 */
#include "fixture_files.h"

#include <QFile>
#include <sndfile.h>

#include <array>

#include "support/wave_bytes.h"

namespace {

// An open that fails and a write that stores fewer bytes than given both end the run.
void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  const auto size = static_cast<qint64>(bytes.size());
  if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    qFatal("cannot write %s", qPrintable(path));
  }
}

}  // namespace

void writeWave(const QString& path, const std::vector<std::int16_t>& samples, std::int32_t sampleRate) {
  writeFile(path, spectrum::testing_support::waveOfSamples(samples, static_cast<std::uint32_t>(sampleRate)));
}

void writeStereoFlac(const QString& path, const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right,
                     std::int32_t sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (file == nullptr) qFatal("cannot write %s: %s", qPrintable(path), sf_strerror(nullptr));
  // The channels are interleaved as left, right per frame, and the frame count written is
  // left.size(), so right must be at least as long as left.
  std::vector<short> frames;
  for (std::size_t i = 0; i < left.size(); ++i) {
    frames.push_back(left[i]);
    frames.push_back(right[i]);
  }
  sf_writef_short(file, frames.data(), static_cast<sf_count_t>(left.size()));
  sf_close(file);
}

void writeRaw(const QString& path, const std::vector<std::int16_t>& samples) {
  writeFile(path, spectrum::testing_support::sampleBytes(samples));
}

int uniformColumnLevel(int column) { return column % 32; }

std::vector<std::int16_t> uniformColumnSignal(int columns, int fftSize) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(columns) * fftSize, 0);
  // With the 1/N transform every bin of an impulse A is A/N, and the level is half of that.
  for (int c = 0; c < columns; ++c) {
    // For fftSize 512 and column 5 the impulse is 2·512·5 = 5120, each bin is 5120/512 = 10, and
    // the level is 5. The largest level, 31, gives 31744, which still fits in an int16.
    samples[static_cast<std::size_t>(c) * fftSize] = static_cast<std::int16_t>(2 * fftSize * uniformColumnLevel(c));
  }
  return samples;
}

std::vector<std::int16_t> quarterRateToneFrames(int frames, int (*amplitudeOf)(int frame)) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 512);
  constexpr std::array<int, 4> kQuarterSine{0, 1, 0, -1};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The frame index is i / 512, and 512 is a multiple of 4, so every frame starts at phase 0 of
    // the four-sample cycle.
    samples[i] = static_cast<std::int16_t>(amplitudeOf(static_cast<int>(i / 512)) * kQuarterSine[i % 4]);
  }
  return samples;
}

void writeOggVorbis(const QString& path, const std::vector<std::int16_t>& samples, std::int32_t sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (file == nullptr) qFatal("cannot write %s: %s", qPrintable(path), sf_strerror(nullptr));
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}
