/*
 * Turns what an export should cover into spectrogram columns. askExportExtent offers the visible
 * part, the whole recording or a time range, and labels the first two with byteSizeText sizes when
 * bytesOf is set. A range is read from two input boxes through parseSeconds and mapped by
 * columnsBetweenSeconds, whose refusal is shown through the dialogs. diskSpaceRefusal builds its
 * message from the same byteSizeText.
 */
#include "view/export_extent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/number_format.h"
#include "common/translation.h"
#include "view/go_to_time.h"

namespace spectrum {

namespace {

// Rounds to whole milliseconds, halves away from zero as llround does, and hands them to
// formatThousandths: 1.1614 s becomes 1161.
std::string secondsText(long double seconds, std::string_view separator) {
  return formatThousandths(static_cast<std::int64_t>(std::llround(seconds * 1000)), separator);
}

// The start time of a column's frame, column × hop samples over the rate; a rate of 0 or less
// counts as 1, so the division is always defined.
long double columnSeconds(std::int64_t column, std::int64_t hop, std::int32_t sampleRate) {
  return static_cast<long double>(column) * hop / std::max(sampleRate, 1);
}

}  // namespace

RangeAnswer columnsBetweenSeconds(long double fromSeconds, long double toSeconds, std::int64_t sampleCount,
                                  std::int32_t sampleRate, std::int64_t hop, std::int64_t width,
                                  std::string_view decimalSeparator) {
  RangeAnswer answer;
  if (fromSeconds < 0 || toSeconds < 0) {
    answer.refusal = translate("TimeInput", "Время не может быть отрицательным!");
    return answer;
  }
  if (fromSeconds > toSeconds) {
    answer.refusal = translate("ExportExtent", "Начало отрезка позже его конца!");
    return answer;
  }
  // A non-positive rate or hop is refused, since the divisions below need them positive. A start
  // past the last sample is also refused, though a start exactly at sampleCount / rate still
  // passes.
  if (sampleRate <= 0 || hop <= 0 || fromSeconds * sampleRate > static_cast<long double>(sampleCount)) {
    answer.refusal = pastTheEndRefusal(sampleCount, sampleRate, decimalSeparator);
    return answer;
  }
  // The first frame starting at or after from and the last starting at or before to. With rate
  // 48000 and hop 480, 0.515 s is 51.5 frames (first 52) and 0.75 s is 75, giving columns [52,
  // 76).
  const long double firstFrame = std::ceil(fromSeconds * sampleRate / hop);
  const long double lastFrame = std::floor(toSeconds * sampleRate / hop);
  // The end is cut at width, so a range reaching past the last column stops there. A width of 0,
  // or a range lying between two frame starts (ceil passing floor), leaves firstFrame >= end and
  // is refused.
  const long double end = std::min(lastFrame + 1, static_cast<long double>(width));
  if (firstFrame >= end) {
    answer.refusal = translate("ExportExtent", "На этом отрезке не начинается ни один кадр!");
    return answer;
  }
  answer.columns = {static_cast<std::int64_t>(firstFrame), static_cast<std::int64_t>(end)};
  return answer;
}

std::string byteSizeText(std::uint64_t bytes, std::string_view decimalSeparator) {
  if (bytes < 1024) return std::to_string(bytes) + translate("ByteSize", " байт");
  static constexpr const char* kUnits[] = {SPECTRUM_TRANSLATABLE("ByteSize", "КБ"), SPECTRUM_TRANSLATABLE("ByteSize", "МБ"),
                                           SPECTRUM_TRANSLATABLE("ByteSize", "ГБ"), SPECTRUM_TRANSLATABLE("ByteSize", "ТБ")};
  long double value = bytes / 1024.0L;
  std::size_t unit = 0;
  // 1023,96 КБ would round to "1024,0 КБ": the next unit reads better.
  while (value >= 1023.95L && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  // The value rounded to tenths, times 100, gives the thousandths formatThousandths takes, with
  // the last two digits always 0: 12800 bytes is 12.5 КБ, 125 tenths, 12500.
  return formatThousandths(static_cast<std::int64_t>(std::llround(value * 10)) * 100, decimalSeparator) + " " +
         translate("ByteSize", kUnits[unit]);
}

// Needed equal to free still counts as fitting.
std::string diskSpaceRefusal(std::uint64_t needed, std::uint64_t free, std::string_view decimalSeparator) {
  if (needed <= free) return {};
  return translate("ExportExtent", "Файл займёт около ") + byteSizeText(needed, decimalSeparator) +
         translate("ExportExtent", ", а на диске свободно только ") + byteSizeText(free, decimalSeparator) +
         translate("ExportExtent", ". Выберите другой диск или отрезок покороче.");
}

std::optional<ExportExtent> askExportExtent(Dialogs& dialogs, const ExportExtentQuestion& question) {
  std::vector<std::string> items{translate("ExportExtent", "Видимую часть"), translate("ExportExtent", "Всю запись"),
                                 translate("ExportExtent", "Отрезок времени…")};
  std::string prompt = translate("ExportExtent", "Что сохранить:");
  // The sizes are worked out only when bytesOf is set; the whole spectrogram counts as columns [0,
  // width).
  if (question.bytesOf) {
    const ColumnRange whole{0, question.width};
    const std::string about = translate("ExportExtent", " (около ");
    items[0] += about + byteSizeText(question.bytesOf(question.visible), question.decimalSeparator) + ")";
    items[1] += about + byteSizeText(question.bytesOf(whole), question.decimalSeparator) + ")";
  }
  if (question.freeBytes) {
    prompt = translate("ExportExtent", "Что сохранить (свободно на диске: ") +
             byteSizeText(*question.freeBytes, question.decimalSeparator) + "):";
  }
  // Item 0 is preselected. No choice means a cancel, and any index other than 0 or 1 takes the
  // range path.
  const std::optional<int> chosen = dialogs.chooseItem(question.caption, prompt, items, 0);
  if (!chosen) return std::nullopt;
  if (*chosen == 0) return ExportExtent{ExportExtent::Kind::kView, question.visible};
  if (*chosen == 1) return ExportExtent{ExportExtent::Kind::kWhole, {0, question.width}};

  // The boxes have no Cancel of their own: cancelling gives the default back, which is a range.
  const std::string& separator = question.decimalSeparator;
  // The boxes start at the first visible column's time and the last visible column's time; max
  // keeps an empty visible range on its first column.
  const std::string fromDefault =
      secondsText(columnSeconds(question.visible.first, question.hop, question.sampleRate), separator);
  const std::string toDefault = secondsText(
      columnSeconds(std::max(question.visible.end - 1, question.visible.first), question.hop, question.sampleRate),
      separator);
  const std::string fromText = dialogs.inputBox(question.caption, translate("ExportExtent", "С (с):"), fromDefault);
  long double from = 0;
  // A text parseSeconds rejects is shown back in «» and ends the question with nothing.
  if (!parseSeconds(fromText, separator, from)) {
    dialogs.showError(translate("TimeInput", "«") + fromText + translate("TimeInput", "» — не число секунд!"));
    return std::nullopt;
  }
  const std::string toText = dialogs.inputBox(question.caption, translate("ExportExtent", "По (с):"), toDefault);
  long double to = 0;
  if (!parseSeconds(toText, separator, to)) {
    dialogs.showError(translate("TimeInput", "«") + toText + translate("TimeInput", "» — не число секунд!"));
    return std::nullopt;
  }
  const RangeAnswer answer = columnsBetweenSeconds(from, to, question.sampleCount, question.sampleRate, question.hop,
                                                   question.width, separator);
  if (!answer.refusal.empty()) {
    dialogs.showError(answer.refusal);
    return std::nullopt;
  }
  return ExportExtent{ExportExtent::Kind::kRange, answer.columns};
}

}  // namespace spectrum
