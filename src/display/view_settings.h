#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "common/window_function.h"
#include "view/view_choices.h"

class QSettings;

namespace spectrum {

// What the viewer remembers between runs. FFT size and shift are not among it: every run starts
// with their defaults.
struct StoredSettings {
  ViewChoices view;
  WindowFunction window = WindowFunction::kRect;  // «Окно»
  std::optional<QRect> geometry;  // the window's client area on the desktop
  QString lastFolder;             // of the file opened last
};

// The version written; a store written by a later one is not read.
inline constexpr int kSettingsVersion = 1;

// The settings kept in the store, or the defaults: for a store that cannot be read, that a later
// version wrote, or value by value for a value that is not one of its choices.
StoredSettings readStoredSettings(QSettings& store);
void writeStoredSettings(QSettings& store, const StoredSettings& settings);

}  // namespace spectrum
