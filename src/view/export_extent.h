#pragma once

#include <cstdint>
#include <functional>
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
  // For a table: the bytes the columns would make, told beside the first two choices, and the
  // free bytes of the disk it will likely go to, told in the prompt. Neither is told when unset.
  std::function<std::uint64_t(const ColumnRange&)> bytesOf;
  std::optional<std::uint64_t> freeBytes;
};

// "512 байт", "12,5 КБ", "1,2 МБ", "7,1 ГБ": binary units, one decimal.
std::string byteSizeText(std::uint64_t bytes, std::string_view decimalSeparator);

// The refusal of a file of the given size on a disk with the given free bytes; empty when it fits.
std::string diskSpaceRefusal(std::uint64_t needed, std::uint64_t free, std::string_view decimalSeparator);

// Asks what to take: «Видимую часть», «Всю запись» or «Отрезок времени…»; for a range the start
// and end in seconds (the fields start at the visible part's times). Gives nothing when the user
// cancelled, or when a refusal of the times typed has been shown.
std::optional<ExportExtent> askExportExtent(Dialogs& dialogs, const ExportExtentQuestion& question);

}  // namespace spectrum
