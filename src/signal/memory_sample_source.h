#pragma once

#include <cstdint>
#include <vector>

#include "signal/sample_source.h"

namespace spectrum {

// Samples held in memory: the source of signals made in memory, and of recordings small enough
// that copying them costs nothing.
class MemorySampleSource final : public SampleSource {
 public:
  explicit MemorySampleSource(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}

  std::int64_t count() const override { return static_cast<std::int64_t>(samples_.size()); }
  void read(std::int64_t first, std::int64_t n, std::int16_t* out) const override;
  const std::int16_t* contiguous() const override { return samples_.data(); }

 private:
  std::vector<std::int16_t> samples_;
};

// Samples another owner keeps in memory, which must outlive the view.
class SampleView final : public SampleSource {
 public:
  SampleView(const std::int16_t* data, std::int64_t count) : data_(data), count_(count < 0 ? 0 : count) {}

  std::int64_t count() const override { return count_; }
  void read(std::int64_t first, std::int64_t n, std::int16_t* out) const override;
  const std::int16_t* contiguous() const override { return data_; }

 private:
  const std::int16_t* data_;
  std::int64_t count_;
};

// Copies samples [first, first + n) of data[0, count) into out, zeros outside.
void copySamples(const std::int16_t* data, std::int64_t count, std::int64_t first, std::int64_t n,
                 std::int16_t* out);

}  // namespace spectrum
