/*
 * Each read is counted, then takes one from the atomic countdown; a countdown already at zero or
 * below throws FileChangedError, otherwise the range is copied.
 */
#include "support/changing_source.h"

#include "signal/memory_sample_source.h"

namespace spectrum::testing_support {

ChangingSource::ChangingSource(std::vector<std::int16_t> samples, std::string fileName)
    : samples_(std::move(samples)), fileName_(std::move(fileName)) {}

void ChangingSource::read(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  ++reads_;
  if (readsLeft_.fetch_sub(1) <= 0) throw FileChangedError(fileName_);
  copySamples(samples_.data(), count(), first, n, out);
}

}  // namespace spectrum::testing_support
