#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "view/recent_files.h"
#include "display/language.h"
#include "common/window_function.h"
#include "view/view_choices.h"

class QSettings;

namespace spectrum {

// The spectrum slice's height in pixels: by default, and the least and most it can be.
inline constexpr std::int32_t kDefaultSliceHeight = 120;
inline constexpr std::int32_t kLeastSliceHeight = 40;
inline constexpr std::int32_t kMostSliceHeight = 600;

// What the viewer remembers between runs. FFT size and shift are not among it: every run starts
// with their defaults.
struct StoredSettings {
  ViewChoices view;
  WindowFunction window = WindowFunction::kRect;  // «Окно»
  std::optional<QRect> geometry;  // the frame's corner and the client area's size, unmaximised
  bool maximized = false;
  QString lastFolder;             // of the file opened last
  std::vector<RecentFile> recentFiles;   // «Недавние файлы», newest first
  std::optional<std::int32_t> dataRate;  // the rate last given for a data file
  Language language = Language::kRussian;  // chosen last; the window speaks it from its start
  std::int32_t sliceHeight = kDefaultSliceHeight;  // of the spectrum slice, in pixels
};

// The version written; a store written by a later one is not read.
inline constexpr int kSettingsVersion = 1;

// The settings kept in the store, or the defaults: for a store that cannot be read, that a later
// version wrote, or value by value for a value that is not one of its choices.
StoredSettings readStoredSettings(QSettings& store);
void writeStoredSettings(QSettings& store, const StoredSettings& settings);

}  // namespace spectrum
