#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "display/language.h"
#include "view/view_choices.h"

class QSettings;

namespace spectrum {

// What the viewer remembers between runs. FFT size and shift are not among it: they start as
// they always have.
struct StoredSettings {
  ViewChoices view;
  std::optional<QRect> geometry;  // the window's client area on the desktop
  QString lastFolder;             // of the file opened last
  Language language = Language::kRussian;  // chosen last; the window speaks it from its start
};

// The version written; a store written by a later one is not read.
inline constexpr int kSettingsVersion = 1;

// The settings kept in the store, or the defaults: for a store that cannot be read, that a later
// version wrote, or value by value for a value that is not one of its choices.
StoredSettings readStoredSettings(QSettings& store);
void writeStoredSettings(QSettings& store, const StoredSettings& settings);

}  // namespace spectrum
