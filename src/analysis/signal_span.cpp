/*
 * Builds a SignalSpan from a sample source, keeping the source's contiguous pointer as data, or
 * from raw samples wrapped in a SampleView. sameSamples tells whether two spans cover the same
 * samples.
 */
#include <utility>

#include "analysis/analysis_settings.h"
#include "signal/memory_sample_source.h"

namespace spectrum {

SignalSpan::SignalSpan(std::shared_ptr<const SampleSource> source, std::int64_t count)
    : source(std::move(source)), count(count) {
  if (this->source) data = this->source->contiguous();
}

SignalSpan::SignalSpan(const std::int16_t* data, std::int64_t count)
    : SignalSpan(std::make_shared<SampleView>(data, count), count) {}

bool sameSamples(const SignalSpan& a, const SignalSpan& b) {
  if (a.count != b.count) return false;
  return a.data != nullptr ? a.data == b.data : a.source == b.source;
}

}  // namespace spectrum
