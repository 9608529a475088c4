/*
 * Converts StoredSettings to and from a QSettings store, one key per value under view/, analysis/,
 * window/ and files/, with the recent files kept as an indexed array. Reading never fails as a
 * whole. Each value is checked on its own against its set, range or name table, and a value that
 * is absent or out of bounds leaves the StoredSettings default in place. Writing clears the store
 * first and leaves out values that are empty or unset, so their keys read back as absent.
 */
#include "display/view_settings.h"

#include <QFile>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "analysis/window_table.h"

namespace spectrum {

namespace {

// Each value as an integer of a given set, or the default.
template <class Choices>
std::int32_t oneOf(const QSettings& store, const QString& key, const Choices& choices, std::int32_t fallback) {
  bool ok = false;
  const int value = store.value(key).toInt(&ok);
  // A value that does not parse as an integer, or is not an element of choices, gives fallback.
  // For instance, a stored gain of 3 reads as 1 when 3 is not in kLevelGains.
  if (!ok || std::find(choices.begin(), choices.end(), value) == choices.end()) return fallback;
  return value;
}

std::optional<double> finiteNumber(const QSettings& store, const QString& key) {
  bool ok = false;
  const double value = store.value(key).toDouble(&ok);
  // Non-numbers give nothing, and so do infinite and NaN values, which the parse alone would let
  // through.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The list as written, without empty paths, with a loader of another name chosen by the file's
// name, and no more than the list holds.
std::vector<RecentFile> readRecentFiles(QSettings& store) {
  std::vector<RecentFile> files;
  const int count = store.beginReadArray(QStringLiteral("recentFiles"));
  for (int i = 0; i < count; ++i) {
    store.setArrayIndex(i);
    // Paths are kept as the local 8-bit file-name bytes that QFile uses, and an entry with no path
    // is skipped.
    const std::string path = QFile::encodeName(store.value(QStringLiteral("path")).toString()).toStdString();
    if (path.empty()) continue;
    const std::string loader = store.value(QStringLiteral("loader")).toString().toStdString();
    // An unknown or missing loader name falls back to the loader chosen from the path itself.
    files.push_back({path, loaderNamed(loader).value_or(loaderForName(path))});
  }
  store.endArray();
  std::vector<RecentFile> kept;
  // Folds the entries into an empty list through withOpened, going from the last entry back to the
  // first.
  for (auto file = files.rbegin(); file != files.rend(); ++file) kept = withOpened(std::move(kept), *file);
  return kept;
}

void writeRecentFiles(QSettings& store, const std::vector<RecentFile>& files) {
  // With no files no array is written. Since writeStoredSettings clears the store first, the next
  // read finds a count of 0.
  if (files.empty()) return;
  store.beginWriteArray(QStringLiteral("recentFiles"), static_cast<int>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    store.setArrayIndex(static_cast<int>(i));
    store.setValue(QStringLiteral("path"), QFile::decodeName(QByteArray::fromStdString(files[i].path)));
    const std::string_view loader = loaderName(files[i].loader);
    store.setValue(QStringLiteral("loader"), QString::fromLatin1(loader.data(), static_cast<qsizetype>(loader.size())));
  }
  store.endArray();
}

}  // namespace

StoredSettings readStoredSettings(QSettings& store) {
  StoredSettings settings;
  // A store that cannot be read gives all defaults. So does a version that is missing, not a
  // number, below 1 or newer than kSettingsVersion.
  if (store.status() != QSettings::NoError) return settings;
  bool ok = false;
  const int version = store.value(QStringLiteral("version")).toInt(&ok);
  if (!ok || version < 1 || version > kSettingsVersion) return settings;

  ViewChoices& view = settings.view;
  const QString scale = store.value(QStringLiteral("view/scale")).toString();
  // Only the text db picks the decibel scale, and any other text leaves the default scale.
  if (scale == QStringLiteral("db")) view.levels.scale = LevelScale::kDecibel;
  view.levels.gain = oneOf(store, QStringLiteral("view/gain"), kLevelGains, 1);
  view.levels.floorDb = oneOf(store, QStringLiteral("view/floor"), kLevelFloorsDb, -100);
  const std::string palette = store.value(QStringLiteral("view/palette")).toString().toStdString();
  view.palette = paletteNamed(palette).value_or(Palette::kGrey);
  const std::optional<double> low = finiteNumber(store, QStringLiteral("view/bandLow"));
  const std::optional<double> high = finiteNumber(store, QStringLiteral("view/bandHigh"));
  // The band is taken only as a pair: both values finite, low not negative and high above low. For
  // example, 300 and 3400 are kept, but 500 and 500 are not.
  if (low && high && *low >= 0 && *high > *low) view.band = {*low, *high};
  view.frequencyScale =
      frequencyScaleNamed(store.value(QStringLiteral("view/frequencyScale")).toString().toStdString())
          .value_or(FrequencyScale::kLinear);
  // Flags read as true only for the exact text true, so a missing key reads as false.
  view.axes = store.value(QStringLiteral("view/axes")).toString() == QStringLiteral("true");
  view.devicePixels = store.value(QStringLiteral("view/devicePixels")).toString() == QStringLiteral("true");
  const std::string window = store.value(QStringLiteral("analysis/window")).toString().toStdString();
  settings.window = windowNamed(window).value_or(WindowFunction::kRect);
  view.slice = store.value(QStringLiteral("view/slice")).toString() == QStringLiteral("true");
  // ok is reused here and below, and each toInt call sets it anew.
  const int sliceHeight = store.value(QStringLiteral("view/sliceHeight")).toInt(&ok);
  // Outside kLeastSliceHeight .. kMostSliceHeight (40 .. 600 pixels) the default height stays.
  if (ok && sliceHeight >= kLeastSliceHeight && sliceHeight <= kMostSliceHeight) settings.sliceHeight = sliceHeight;

  const QList<QVariant> rect = store.value(QStringLiteral("window/geometry")).toList();
  if (rect.size() == 4) {
    int numbers[4];
    bool all = true;
    for (int i = 0; i < 4; ++i) {
      numbers[i] = rect[i].toInt(&ok);
      all = all && ok;
    }
    // Width and height must each lie in 1 .. 100000, while the corner may be any integer.
    if (all && numbers[2] > 0 && numbers[3] > 0 && numbers[2] <= 100000 && numbers[3] <= 100000) {
      settings.geometry = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
  }
  settings.maximized = store.value(QStringLiteral("window/maximized")).toString() == QStringLiteral("true");
  settings.lastFolder = store.value(QStringLiteral("files/lastFolder")).toString();
  settings.recentFiles = readRecentFiles(store);
  const int rate = store.value(QStringLiteral("files/dataRate")).toInt(&ok);
  // Any integer is taken; there is no range check here.
  if (ok) settings.dataRate = rate;
  settings.language =
      languageOfKey(store.value(QStringLiteral("view/language")).toString()).value_or(Language::kRussian);
  return settings;
}

void writeStoredSettings(QSettings& store, const StoredSettings& settings) {
  // Clearing first drops keys from an earlier write that this one leaves out, such as a band that
  // has since become whole.
  store.clear();
  store.setValue(QStringLiteral("version"), kSettingsVersion);
  const ViewChoices& view = settings.view;
  store.setValue(QStringLiteral("view/scale"),
                 view.levels.scale == LevelScale::kDecibel ? QStringLiteral("db") : QStringLiteral("linear"));
  // The gain is written whatever the scale, and the read restores it the same way, so a later
  // switch back to linear finds the last gain.
  store.setValue(QStringLiteral("view/gain"), view.levels.gain);
  store.setValue(QStringLiteral("view/floor"), view.levels.floorDb);
  store.setValue(QStringLiteral("view/palette"), QString::fromUtf8(paletteName(view.palette).data(),
                                                                    static_cast<qsizetype>(paletteName(view.palette).size())));
  if (!view.band.whole()) {
    store.setValue(QStringLiteral("view/bandLow"), view.band.lowHz);
    store.setValue(QStringLiteral("view/bandHigh"), view.band.highHz);
  }
  const std::string_view frequencyScale = frequencyScaleName(view.frequencyScale);
  store.setValue(QStringLiteral("view/frequencyScale"),
                 QString::fromLatin1(frequencyScale.data(), static_cast<qsizetype>(frequencyScale.size())));
  store.setValue(QStringLiteral("view/axes"), view.axes ? QStringLiteral("true") : QStringLiteral("false"));
  store.setValue(QStringLiteral("view/devicePixels"), view.devicePixels ? QStringLiteral("true") : QStringLiteral("false"));
  store.setValue(QStringLiteral("analysis/window"), QString::fromUtf8(windowName(settings.window)));
  store.setValue(QStringLiteral("view/slice"), view.slice ? QStringLiteral("true") : QStringLiteral("false"));
  store.setValue(QStringLiteral("view/sliceHeight"), settings.sliceHeight);
  if (settings.geometry) {
    const QRect& r = *settings.geometry;
    store.setValue(QStringLiteral("window/geometry"), QList<QVariant>{r.x(), r.y(), r.width(), r.height()});
  }
  if (settings.maximized) store.setValue(QStringLiteral("window/maximized"), QStringLiteral("true"));
  if (!settings.lastFolder.isEmpty()) store.setValue(QStringLiteral("files/lastFolder"), settings.lastFolder);
  writeRecentFiles(store, settings.recentFiles);
  if (settings.dataRate) store.setValue(QStringLiteral("files/dataRate"), *settings.dataRate);
  store.setValue(QStringLiteral("view/language"), languageKey(settings.language));
  // Forces the write to storage now rather than when the store is destroyed.
  store.sync();
}

}  // namespace spectrum
