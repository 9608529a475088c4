#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace spectrum {

enum class LevelScale { kLinear, kDecibel };

// How a bin's magnitude |X| (of the 1/N-scaled transform) becomes an 8-bit level.
//
// Linear: min(255, round(gain * |X| / 2)), halves to even as the picture has always rounded; gain 1
// is the picture's own levels. Decibel: 0 dB is a full-scale sine centred on a bin, |X| = 32767 / 2;
// L = 20 log10(|X| / 16383.5) and the level is round(255 (L - F) / -F) clamped to 0 .. 255 for the
// floor F (negative dB); |X| = 0 is 0.
struct LevelMapping {
  LevelScale scale = LevelScale::kLinear;
  std::int32_t gain = 1;        // 1, 2, 4, 8, 16 (linear only)
  std::int32_t floorDb = -100;  // -60, -80, -100, -120 (decibel only)

  // The picture's own levels, which the transform kernels give directly.
  bool isIdentity() const { return scale == LevelScale::kLinear && gain == 1; }
  // Whether the two give the same level for every magnitude.
  bool sameLevels(const LevelMapping& other) const;
  bool operator==(const LevelMapping&) const = default;
};

inline constexpr std::array<std::int32_t, 5> kLevelGains{1, 2, 4, 8, 16};
inline constexpr std::array<std::int32_t, 4> kLevelFloorsDb{-60, -80, -100, -120};
inline constexpr double kFullScaleMagnitude = 16383.5;

// The level of one magnitude, computed in double precision as stated above.
std::uint8_t mappedLevel(const LevelMapping& mapping, double magnitude);

// The same levels for float magnitudes, fast: the mapping is increasing, so it is kept as the
// smallest float reaching each level, found with mappedLevel itself. A non-negative float's bit
// pattern orders as the float does; the patterns from level 1's threshold to level 255's are cut
// into buckets of 2^11 patterns (1/4096 of an octave), each knowing the level at its start, and a
// comparison or two with the thresholds finish the work. Every level equals mappedLevel's for the
// same float.
class LevelTable {
 public:
  explicit LevelTable(const LevelMapping& mapping);

  const LevelMapping& mapping() const { return mapping_; }
  std::uint8_t level(float magnitude) const;
  // out[i] = level(magnitudes[i]) for i in [0, count); a linear mapping of a power-of-two gain is
  // computed directly, several magnitudes per vector.
  void apply(const float* magnitudes, std::uint8_t* out, std::int64_t count) const;

 private:
  LevelMapping mapping_;
  std::array<std::uint32_t, 257> thresholds_{};  // [k]: bits of the smallest float at level >= k
  std::uint32_t firstBucketBits_ = 0;
  std::vector<std::uint8_t> bucketLevels_;       // the level at each bucket's first pattern
  bool oneStep_ = true;                          // no bucket holds two thresholds
};

// The table of a mapping, shared: the tables of the last few mappings asked for are kept, so that
// going back to a look costs no new table.
std::shared_ptr<const LevelTable> levelTableFor(const LevelMapping& mapping);

}  // namespace spectrum
