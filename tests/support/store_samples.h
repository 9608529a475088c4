#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/signal_store.h"

namespace spectrum::testing_support {

// Every sample of the store's source (sampleCount of them), read through it.
std::vector<std::int16_t> storedSamples(const SignalStore& store);

// A source that keeps samples in memory but hands them out only by copying, as a source over a
// file does, so that the readers' paths for sources not in memory are taken.
std::shared_ptr<const SampleSource> sourceReadByCopy(std::vector<std::int16_t> samples);

// Gives the store these samples in memory and counts them.
void putSamples(SignalStore& store, std::vector<std::int16_t> samples);

}  // namespace spectrum::testing_support
