#pragma once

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
};

// The caption of the progress shown while a file's samples are read.
inline constexpr const char* kReadingCaption = SPECTRUM_TRANSLATABLE("Loading", "Чтение файла");

}  // namespace spectrum
