#pragma once

#include <string>

#include "common/translation.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"

namespace spectrum {

inline constexpr const char* kRateCaption = SPECTRUM_TRANSLATABLE("RawDataLoader", "Введите частоту дискретизации");
inline constexpr const char* kRatePrompt = SPECTRUM_TRANSLATABLE("RawDataLoader", "Частота (Гц)");
inline constexpr const char* kDefaultRate = "48000";

// Loads a headerless file of signed 16-bit little-endian values (file size div 2 of them, read in
// place as they are needed) with a sampling rate asked from the user. A failure throws AppError with the user's message and leaves
// the store exactly as it was.
void openDataFile(SignalStore& store, const std::string& fileName, LoadContext& context);

}  // namespace spectrum
