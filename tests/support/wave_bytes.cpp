/*
 * Builds WAV file images in memory. waveBytes writes a 44-byte header from WaveFields, takes the
 * chunk sizes from the payload, then appends the payload. sampleBytes turns 16-bit samples into
 * payload bytes, and waveOfSamples joins the two with header fields derived from the rate.
 */
#include "support/wave_bytes.h"

namespace spectrum::testing_support {

namespace {

void putLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  // Lowest byte first: 0x1234 with size 2 gives 0x34, then 0x12.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& bytes, const std::string& tag) {
  for (std::size_t i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> waveBytes(const WaveFields& fields, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + payload.size());
  putTag(bytes, fields.riff);
  // The RIFF size counts everything after its own eight bytes, which is 36 header bytes plus the
  // payload; a 100-byte payload gives 136.
  putLittleEndian(bytes, static_cast<std::uint32_t>(36 + payload.size()), 4);
  putTag(bytes, fields.wave);
  putTag(bytes, fields.fmt);
  putLittleEndian(bytes, 16, 4);
  putLittleEndian(bytes, 1, 2);  // PCM
  putLittleEndian(bytes, fields.channels, 2);
  putLittleEndian(bytes, fields.rate, 4);
  putLittleEndian(bytes, fields.byteRate, 4);
  putLittleEndian(bytes, fields.blockAlign, 2);
  putLittleEndian(bytes, fields.bits, 2);
  putTag(bytes, fields.data);
  putLittleEndian(bytes, fields.dataSize.value_or(static_cast<std::uint32_t>(payload.size())), 4);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

std::vector<std::uint8_t> sampleBytes(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * samples.size());
  // The cast keeps the two's-complement bits, so -1 is written as 0xFF, 0xFF.
  for (std::int16_t sample : samples) putLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  return bytes;
}

std::vector<std::uint8_t> waveOfSamples(const std::vector<std::int16_t>& samples, std::uint32_t rate,
                                        std::uint16_t channels) {
  // Mono at 48000 gives 96000 bytes a second and 2-byte blocks; stereo gives 192000 and 4. Bits
  // and tags keep their defaults.
  return waveBytes({.channels = channels,
                    .rate = rate,
                    .byteRate = rate * 2 * channels,
                    .blockAlign = static_cast<std::uint16_t>(2 * channels)},
                   sampleBytes(samples));
}

}  // namespace spectrum::testing_support
