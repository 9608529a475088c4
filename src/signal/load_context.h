#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/dialogs.h"
#include "common/translation.h"

namespace spectrum {

// What a loader needs around it: the user's dialogs and the window's two steps that follow a
// successful load (rebuild the analysis, then show it).
struct LoadContext {
  Dialogs& dialogs;
  std::function<void()> makeFFT;
  std::function<void()> showFFT;
  std::string decimalSeparator = ".";  // for the duration in the WAV header report
  // Called just before the store's samples are replaced, so that background work reading them
  // stops first; may be empty.
  std::function<void()> releaseSignal = {};
  // The raw data loader's rate question: the answer it offers (empty: kDefaultRate), and who
  // is told the rate an answer gave, once it is a valid integer; may be empty.
  std::string offeredRate = {};
  std::function<void(std::int32_t)> rateTaken = {};
};

// The caption of the progress shown while a recording is decoded before it can be shown.
inline constexpr const char* kReadingCaption = SPECTRUM_TRANSLATABLE("Loading", "Чтение файла");

}  // namespace spectrum
