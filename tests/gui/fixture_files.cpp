#include "fixture_files.h"

#include <QFile>
#include <sndfile.h>

namespace {

void append16(QByteArray& bytes, std::uint16_t value) {
  bytes.append(static_cast<char>(value & 0xFF));
  bytes.append(static_cast<char>(value >> 8));
}

void append32(QByteArray& bytes, std::uint32_t value) {
  append16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
  append16(bytes, static_cast<std::uint16_t>(value >> 16));
}

QByteArray sampleBytes(const std::vector<std::int16_t>& samples) {
  QByteArray bytes;
  for (std::int16_t sample : samples) append16(bytes, static_cast<std::uint16_t>(sample));
  return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

void writeWave(const QString& path, const std::vector<std::int16_t>& samples, std::int32_t sampleRate) {
  const QByteArray data = sampleBytes(samples);
  QByteArray bytes("RIFF");
  append32(bytes, static_cast<std::uint32_t>(36 + data.size()));
  bytes.append("WAVEfmt ");
  append32(bytes, 16);
  append16(bytes, 1);  // PCM
  append16(bytes, 1);  // one channel
  append32(bytes, static_cast<std::uint32_t>(sampleRate));
  append32(bytes, static_cast<std::uint32_t>(sampleRate * 2));
  append16(bytes, 2);
  append16(bytes, 16);
  bytes.append("data");
  append32(bytes, static_cast<std::uint32_t>(data.size()));
  bytes.append(data);
  writeFile(path, bytes);
}

void writeStereoFlac(const QString& path, const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right,
                     std::int32_t sampleRate) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (file == nullptr) qFatal("cannot write %s: %s", qPrintable(path), sf_strerror(nullptr));
  std::vector<short> frames;
  for (std::size_t i = 0; i < left.size(); ++i) {
    frames.push_back(left[i]);
    frames.push_back(right[i]);
  }
  sf_writef_short(file, frames.data(), static_cast<sf_count_t>(left.size()));
  sf_close(file);
}

void writeRaw(const QString& path, const std::vector<std::int16_t>& samples) { writeFile(path, sampleBytes(samples)); }

int uniformColumnLevel(int column) { return column % 32; }

std::vector<std::int16_t> uniformColumnSignal(int columns, int fftSize) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(columns) * fftSize, 0);
  // With the 1/N transform every bin of an impulse A is A/N, and the level is half of that.
  for (int c = 0; c < columns; ++c) {
    samples[static_cast<std::size_t>(c) * fftSize] = static_cast<std::int16_t>(2 * fftSize * uniformColumnLevel(c));
  }
  return samples;
}
