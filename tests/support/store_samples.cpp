/*
 * Moves samples into and out of a SignalStore for tests. putSamples gives the store an in-memory
 * source and a matching count. storedSamples reads the samples back through the source.
 * sourceReadByCopy wraps a vector in a source that answers only through read.
 */
#include "support/store_samples.h"

#include <algorithm>
#include <memory>

#include "signal/memory_sample_source.h"

namespace spectrum::testing_support {

namespace {

class SourceReadByCopy final : public SampleSource {
 public:
  explicit SourceReadByCopy(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
  std::int64_t count() const override { return static_cast<std::int64_t>(samples_.size()); }
  void read(std::int64_t first, std::int64_t n, std::int16_t* out) const override {
    copySamples(samples_.data(), count(), first, n, out);
  }

 private:
  std::vector<std::int16_t> samples_;
};

}  // namespace

std::shared_ptr<const SampleSource> sourceReadByCopy(std::vector<std::int16_t> samples) {
  return std::make_shared<SourceReadByCopy>(std::move(samples));
}

std::vector<std::int16_t> storedSamples(const SignalStore& store) {
  if (!store.samples) return {};
  // sampleCount is clamped to what the source holds: a count of 10 over a 6-sample source reads 6,
  // and a negative count reads none.
  const std::int64_t count = std::clamp<std::int64_t>(store.sampleCount, 0, store.samples->count());
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  store.samples->read(0, count, samples.data());
  return samples;
}

void putSamples(SignalStore& store, std::vector<std::int16_t> samples) {
  // The size is taken before the vector is moved into the source, which would leave it unusable.
  store.sampleCount = static_cast<std::int64_t>(samples.size());
  store.samples = std::make_shared<MemorySampleSource>(std::move(samples));
}

}  // namespace spectrum::testing_support
