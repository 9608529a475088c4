#pragma once

#include <cstdint>
#include <memory>

#include "signal/load_context.h"
#include "signal/signal_store.h"

namespace spectrum {

// The end of every successful load: the signal goes into the store, the analysis is marked
// invalid, and the window's two steps rebuild and show it. Before the store changes, whatever
// still reads the previous samples is asked to stop reading them (context.releaseSignal).
void commitSignal(SignalStore& store, std::int32_t sampleRate, std::shared_ptr<const SampleSource> samples,
                  LoadContext& context);

}  // namespace spectrum
