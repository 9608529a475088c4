#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/dialogs.h"
#include "view/column_range.h"

namespace spectrum {

// What a saved picture or exported table covers.
struct ExportExtent {
  enum class Kind { kView, kWhole, kRange };
  Kind kind = Kind::kView;
  ColumnRange columns;  // kView: the columns on screen; kWhole: all; kRange: the frames of the range
  bool operator==(const ExportExtent&) const = default;
};

// The columns whose frames start within [fromSeconds, toSeconds], frames hop samples apart, of a
// spectrogram width columns wide; or the refusal to show. A range reaching past the end is cut
// at the last column.
struct RangeAnswer {
  ColumnRange columns;
  std::string refusal;  // empty when columns holds the answer
};
RangeAnswer columnsBetweenSeconds(long double fromSeconds, long double toSeconds, std::int64_t sampleCount,
                                  std::int32_t sampleRate, std::int64_t hop, std::int64_t width,
                                  std::string_view decimalSeparator);

struct ExportExtentQuestion {
  std::string caption;  // the command's own: "Сохранить изображение", "Экспорт данных"
  ColumnRange visible;  // the columns the view shows
  std::int64_t sampleCount = 0;
  std::int32_t sampleRate = 0;
  std::int64_t hop = 0;
  std::int64_t width = 0;  // spectrogram columns
  std::string decimalSeparator;
};

// Asks what to take: «Видимую часть», «Всю запись» or «Отрезок времени…»; for a range the start
// and end in seconds (the fields start at the visible part's times). Gives nothing when the user
// cancelled, or when a refusal of the times typed has been shown.
std::optional<ExportExtent> askExportExtent(Dialogs& dialogs, const ExportExtentQuestion& question);

}  // namespace spectrum
