#pragma once

#include <cstdint>

namespace spectrum {

// Spectrogram columns (or frames, or overview pixels, as the user of it says) [first, end): first
// is the first one in the range, end the one after the last. Empty when end <= first. 64-bit, as
// the columns of a long recording at a fine shift pass the 32-bit range.
struct ColumnRange {
  std::int64_t first = 0;
  std::int64_t end = 0;
  std::int64_t size() const { return end - first; }
  bool empty() const { return end <= first; }
  bool contains(std::int64_t column) const { return column >= first && column < end; }
  bool operator==(const ColumnRange&) const = default;
};

}  // namespace spectrum
