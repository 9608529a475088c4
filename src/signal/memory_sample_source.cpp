/*
 * Serves in-memory samples by copying the requested range and padding any part outside the data
 * with zeros; the owning source and the view share the one copy routine.
 */
#include "signal/memory_sample_source.h"

#include <algorithm>
#include <cstring>

#include "common/translation.h"

namespace spectrum {

FileChangedError::FileChangedError(const std::string& fileName)
    : AppError(translate("SampleSource", "Файл изменился на диске: ") + fileName) {}

void copySamples(const std::int16_t* data, std::int64_t count, std::int64_t first, std::int64_t n,
                 std::int16_t* out) {
  if (n <= 0) return;
  const std::int64_t begin = std::clamp<std::int64_t>(first, 0, count);
  const std::int64_t end = std::clamp<std::int64_t>(first + n, 0, count);
  std::int16_t* const outEnd = out + n;
  if (end <= begin) {
    std::fill(out, outEnd, std::int16_t{0});
    return;
  }
  // Example: count 10, first 8, n 5 gives begin 8 and end 10, so no leading zeros, two samples
  // copied and three zeros after; first -3, n 5 gives three leading zeros, then samples 0 and 1.
  std::int16_t* at = std::fill_n(out, begin - first, std::int16_t{0});
  std::memcpy(at, data + begin, static_cast<std::size_t>(end - begin) * sizeof(std::int16_t));
  std::fill(at + (end - begin), outEnd, std::int16_t{0});
}

void MemorySampleSource::read(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  copySamples(samples_.data(), count(), first, n, out);
}

void SampleView::read(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  copySamples(data_, count_, first, n, out);
}

}  // namespace spectrum
