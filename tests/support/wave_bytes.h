#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spectrum::testing_support {

// The fields of the canonical 44-byte WAV header that tests vary; the rest (chunk sizes, format
// tag 1) as every canonical file has them.
struct WaveFields {
  std::string riff = "RIFF";  // tags: their first four bytes are written, zero bytes included
  std::string wave = "WAVE";
  std::string fmt = "fmt ";
  std::uint16_t channels = 1;
  std::uint32_t rate = 48000;
  std::uint32_t byteRate = 96000;
  std::uint16_t blockAlign = 2;
  std::uint16_t bits = 16;
  std::string data = "data";
  std::optional<std::uint32_t> dataSize = std::nullopt;  // nothing: the payload's size
};

// The header, then the payload as it is.
std::vector<std::uint8_t> waveBytes(const WaveFields& fields, const std::vector<std::uint8_t>& payload);

// Samples as a headerless file holds them: 16-bit little-endian, in order.
std::vector<std::uint8_t> sampleBytes(const std::vector<std::int16_t>& samples);

// A well-formed 16-bit file of the samples (interleaved when channels > 1), its header claiming
// exactly them.
std::vector<std::uint8_t> waveOfSamples(const std::vector<std::int16_t>& samples, std::uint32_t rate,
                                        std::uint16_t channels = 1);

}  // namespace spectrum::testing_support
