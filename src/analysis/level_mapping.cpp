#include "analysis/level_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace spectrum {

namespace {

constexpr std::uint32_t kInfinityBits = 0x7f800000u;

float floatOf(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

bool LevelMapping::sameLevels(const LevelMapping& other) const {
  if (scale != other.scale) return false;
  return scale == LevelScale::kLinear ? gain == other.gain : floorDb == other.floorDb;
}

std::uint8_t mappedLevel(const LevelMapping& mapping, double magnitude) {
  if (!(magnitude > 0.0)) return 0;
  double level;
  if (mapping.scale == LevelScale::kLinear) {
    level = magnitude * 0.5 * mapping.gain;
  } else {
    const double floor = mapping.floorDb;
    const double decibels = 20.0 * std::log10(magnitude / kFullScaleMagnitude);
    level = 255.0 * (decibels - floor) / -floor;
  }
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(level, 0.0, 255.0)));
}

LevelTable::LevelTable(const LevelMapping& mapping) : mapping_(mapping), firstGuess_(kInfinityBits >> 16 | 1) {
  // thresholds_[0] = 0 (every magnitude reaches level 0); thresholds_[256] never reached.
  thresholds_[256] = kInfinityBits + 1;
  for (std::int32_t k = 1; k <= 255; ++k) {
    std::uint32_t low = thresholds_[static_cast<std::size_t>(k - 1)];
    std::uint32_t high = kInfinityBits;  // infinity reaches 255
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      if (mappedLevel(mapping, floatOf(middle)) >= k) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    thresholds_[static_cast<std::size_t>(k)] = low;
  }
  std::uint32_t level = 0;
  for (std::uint32_t upper = 0; upper < firstGuess_.size(); ++upper) {
    while (level < 255 && thresholds_[level + 1] <= upper << 16) ++level;
    firstGuess_[upper] = static_cast<std::uint8_t>(level);
  }
}

std::uint8_t LevelTable::level(float magnitude) const {
  const std::uint32_t bits = bitsOf(magnitude) & 0x7fffffffu;
  if (bits > kInfinityBits) return 0;  // NaN
  std::uint32_t level = firstGuess_[bits >> 16];
  while (bits >= thresholds_[level + 1]) ++level;
  return static_cast<std::uint8_t>(level);
}

void LevelTable::apply(const float* magnitudes, std::uint8_t* out, std::int64_t count) const {
  for (std::int64_t i = 0; i < count; ++i) out[i] = level(magnitudes[i]);
}

}  // namespace spectrum
