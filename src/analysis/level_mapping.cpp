#include "analysis/level_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include <emmintrin.h>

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

namespace {

constexpr std::uint32_t kBucketShift = 11;

}  // namespace

LevelTable::LevelTable(const LevelMapping& mapping) : mapping_(mapping) {
  // thresholds_[0] = 0 (every magnitude reaches level 0); thresholds_[256] is never reached.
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
  firstBucketBits_ = thresholds_[1] >> kBucketShift << kBucketShift;
  const std::uint32_t buckets = ((thresholds_[255] - firstBucketBits_) >> kBucketShift) + 1;
  bucketLevels_.resize(buckets);
  std::uint32_t level = 0;
  for (std::uint32_t b = 0; b < buckets; ++b) {
    const std::uint32_t first = firstBucketBits_ + (b << kBucketShift);
    while (level < 255 && thresholds_[level + 1] <= first) ++level;
    bucketLevels_[b] = static_cast<std::uint8_t>(level);
  }
  for (std::uint32_t k = 1; k < 255; ++k) {
    if ((thresholds_[k] - firstBucketBits_) >> kBucketShift == (thresholds_[k + 1] - firstBucketBits_) >> kBucketShift) {
      oneStep_ = false;
    }
  }
}

std::uint8_t LevelTable::level(float magnitude) const {
  const std::uint32_t bits = bitsOf(magnitude) & 0x7fffffffu;
  if (bits > kInfinityBits) return 0;  // NaN
  const std::int64_t bucket = (static_cast<std::int64_t>(bits) - firstBucketBits_) >> kBucketShift;
  std::uint32_t level =
      bucketLevels_[static_cast<std::size_t>(std::clamp<std::int64_t>(bucket, 0, static_cast<std::int64_t>(bucketLevels_.size()) - 1))];
  // Below level 1's threshold the first bucket says 0 and no comparison passes; within a bucket
  // one threshold at most is usual, so the loop rarely turns.
  level += bits >= thresholds_[level + 1];
  while (bits >= thresholds_[level + 1]) ++level;
  return static_cast<std::uint8_t>(level);
}

namespace {

// The linear levels, min(255, round(gain |X| / 2)) with halves to even, without a table: |X| times
// a power of two is exact in float as in double (a product too large is infinite and a subnormal
// one rounds to 0 either way), so this is mappedLevel's arithmetic, and it vectorises. Adding and
// taking away 2^23 rounds a float in [0, 2^23) to an integer, ties to even.
void applyLinear(const float* magnitudes, std::uint8_t* out, std::int64_t count, float scale) {
  constexpr float kRoundingShift = 8388608.0f;
  std::int64_t i = 0;
  const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 factor = _mm_set1_ps(scale);
  const __m128 white = _mm_set1_ps(255.0f);
  const __m128 shift = _mm_set1_ps(kRoundingShift);
  const auto four = [&](std::int64_t at) {
    __m128 level = _mm_mul_ps(_mm_and_ps(_mm_loadu_ps(magnitudes + at), signless), factor);
    level = _mm_min_ps(level, white);
    return _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(level, shift), shift));
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i low = _mm_packs_epi32(four(i), four(i + 4));
    const __m128i high = _mm_packs_epi32(four(i + 8), four(i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
  for (; i < count; ++i) {
    float level = std::fabs(magnitudes[i]) * scale;
    level = level < 255.0f ? level : 255.0f;
    level = (level + kRoundingShift) - kRoundingShift;
    out[i] = static_cast<std::uint8_t>(static_cast<std::int32_t>(level));
  }
}

}  // namespace

void LevelTable::apply(const float* magnitudes, std::uint8_t* out, std::int64_t count) const {
  if (mapping_.scale == LevelScale::kLinear && mapping_.gain >= 1 && mapping_.gain <= 64 &&
      (mapping_.gain & (mapping_.gain - 1)) == 0) {
    applyLinear(magnitudes, out, count, 0.5f * static_cast<float>(mapping_.gain));
    return;
  }
  if (!oneStep_) {
    for (std::int64_t i = 0; i < count; ++i) out[i] = level(magnitudes[i]);
    return;
  }
  // The same steps as level() without its branches: magnitudes are never NaN here, since they
  // are square roots of sums of squares, and the sign bit is dropped as there.
  const std::int64_t lastBucket = static_cast<std::int64_t>(bucketLevels_.size()) - 1;
  const std::uint8_t* const buckets = bucketLevels_.data();
  const std::uint32_t* const thresholds = thresholds_.data();
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint32_t bits = bitsOf(magnitudes[i]) & 0x7fffffffu;
    std::int64_t bucket = (static_cast<std::int64_t>(bits) - firstBucketBits_) >> kBucketShift;
    bucket = bucket < 0 ? 0 : bucket;
    bucket = bucket > lastBucket ? lastBucket : bucket;
    const std::uint32_t level = buckets[bucket];
    out[i] = static_cast<std::uint8_t>(level + (bits >= thresholds[level + 1]));
  }
}

std::shared_ptr<const LevelTable> levelTableFor(const LevelMapping& mapping) {
  // More than the looks a user can choose (five gains, four floors).
  constexpr std::size_t kKept = 16;
  static std::mutex mutex;
  static std::deque<std::shared_ptr<const LevelTable>> kept;  // most recently asked for first
  {
    const std::lock_guard lock(mutex);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if ((*it)->mapping() == mapping) {
        std::shared_ptr<const LevelTable> table = *it;
        kept.erase(it);
        kept.push_front(table);
        return table;
      }
    }
  }
  auto table = std::make_shared<const LevelTable>(mapping);  // made outside the lock: it takes a while
  const std::lock_guard lock(mutex);
  kept.push_front(table);
  if (kept.size() > kKept) kept.pop_back();
  return table;
}

}  // namespace spectrum
