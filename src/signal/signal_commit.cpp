#include "signal/signal_commit.h"

#include <utility>

namespace spectrum {

void commitSignal(SignalStore& store, std::int32_t sampleRate, std::shared_ptr<const SampleSource> samples,
                  LoadContext& context) {
  // Sized first: the only step that could fail, so it fails before any other write.
  store.fftData.resize(2 * static_cast<std::size_t>(store.fftSize));
  if (context.releaseSignal) context.releaseSignal();
  store.sampleCount = samples ? samples->count() : 0;
  store.samples = std::move(samples);
  store.sampleRate = sampleRate;
  store.fftSize = 0;
  store.shiftDivisor = 0;
  ++store.signalGeneration;
  context.makeFFT();
  context.showFFT();
}

}  // namespace spectrum
