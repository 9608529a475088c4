/*
 * Tests the export-extent helpers: turning a span of seconds into spectrogram columns, asking
 * which part of a recording to export, and writing byte sizes and disk-space refusals. They also
 * check the pixels of the marker cross. The extent question goes through ScriptedDialogs, which
 * replays queued item and text answers and records every prompt. That lets a test check both the
 * returned extent and the texts the user would have seen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/scripted_dialogs.h"
#include "view/export_extent.h"
#include "view/marker_cross.h"

namespace spectrum {
namespace {

using testing_support::ScriptedDialogs;

// Ten seconds at 8 kHz, frames 100 samples apart: frame c starts at c / 80 s; 801 columns.
constexpr std::int64_t kCount = 80'000;
constexpr std::int32_t kRate = 8000;
constexpr std::int64_t kHop = 100;
constexpr std::int64_t kWidth = 801;

TEST(ExportExtent, RangeTakesTheFramesStartingWithinIt) {
  const struct {
    long double from, to;
    ColumnRange columns;
    const char* refusal;
  } cases[] = {
      {0, 10, {0, 801}, ""},
      {1, 2, {80, 161}, ""},                // both ends are frame starts: included
      {1.001L, 1.0124L, {81, 81}, "На этом отрезке не начинается ни один кадр!"},
      {1.001L, 1.0125L, {81, 82}, ""},
      {9.99L, 1e6L, {800, 801}, ""},        // cut at the last column
      {2, 1, {}, "Начало отрезка позже его конца!"},
      {-1, 1, {}, "Время не может быть отрицательным!"},
      {10.5L, 11, {}, "Время за концом записи: она длится 10 c!"},
  };
  for (const auto& c : cases) {
    // The cases expect a half-open range of the frames starting within [from, to]. From 1.001 s
    // the first start is frame 81 (1.001 × 80 = 80.08). Up to 1.0124 s the last start is frame 80
    // (80.992), so no frame remains; 1.0125 × 80 is exactly 81, which includes frame 81.
    const RangeAnswer answer = columnsBetweenSeconds(c.from, c.to, kCount, kRate, kHop, kWidth, ",");
    EXPECT_EQ(answer.refusal, c.refusal) << static_cast<double>(c.from);
    // Refused cases leave their columns unspecified, so columns are compared only for answers
    // without a refusal.
    if (answer.refusal.empty()) {
      EXPECT_EQ(answer.columns, c.columns) << static_cast<double>(c.from);
    }
  }
}

TEST(ExportExtent, AsksWhatToTakeAndTheTimesOfARange) {
  const ExportExtentQuestion question{"Экспорт данных", {160, 240}, kCount, kRate, kHop, kWidth, ",", {}, std::nullopt};
  const struct {
    std::optional<int> item;
    std::vector<std::string> times;
    std::optional<ExportExtent> extent;
    std::string error;
  } cases[] = {
      {0, {}, ExportExtent{ExportExtent::Kind::kView, {160, 240}}, ""},
      {1, {}, ExportExtent{ExportExtent::Kind::kWhole, {0, 801}}, ""},
      {std::nullopt, {}, std::nullopt, ""},
      {2, {"1", "2,5"}, ExportExtent{ExportExtent::Kind::kRange, {80, 201}}, ""},
      {2, {"abc"}, std::nullopt, "«abc» — не число секунд!"},
      {2, {"3", "2"}, std::nullopt, "Начало отрезка позже его конца!"},
  };
  for (const auto& c : cases) {
    ScriptedDialogs dialogs;
    // A std::nullopt item stands for a cancelled choice and must yield no extent and no error.
    dialogs.itemAnswers = {c.item};
    // The first text answer is the range's start and the second its end. "2,5" is read with the
    // comma separator as 2.5 s, so frame 200 is the last taken.
    for (const std::string& t : c.times) dialogs.inputAnswers.push_back(t);
    EXPECT_EQ(askExportExtent(dialogs, question), c.extent);
    // Only the first error shown is compared, and an empty string stands for none.
    const auto errors = dialogs.texts("error");
    EXPECT_EQ(errors.empty() ? "" : errors.front(), c.error);
  }
  // The range's fields start at the visible part's first and last frames.
  ScriptedDialogs dialogs;
  dialogs.itemAnswers = {2};
  askExportExtent(dialogs, question);
  // The defaults come from the view's columns: 160 / 80 = 2 s, and the last visible frame 239 / 80
  // = 2.9875 s, shown as 2,988.
  EXPECT_EQ(dialogs.texts("input"), (std::vector<std::string>{"Экспорт данных | С (с): | 2",
                                                               "Экспорт данных | По (с): | 2,988"}));
}

TEST(ExportExtent, ByteSizesInBinaryUnits) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 байт"},
      {1023, "1023 байт"},
      {1024, "1 КБ"},
      {1536, "1,5 КБ"},
      {1048575, "1 МБ"},  // 1023,999 КБ reads as the next unit
      {7'600'000'000, "7,1 ГБ"},
      {std::uint64_t{3} << 40, "3 ТБ"},
  };
  for (const auto& c : cases) EXPECT_EQ(byteSizeText(c.bytes, ","), c.text) << c.bytes;
}

TEST(ExportExtent, RefusesWhatTheDiskCannotHold) {
  // 7.6e9 / 2^30 ≈ 7.08 is written 7,1 ГБ, and 2.5e9 / 2^30 ≈ 2.33 is written 2,3 ГБ.
  EXPECT_EQ(diskSpaceRefusal(7'600'000'000, 2'500'000'000, ","),
            "Файл займёт около 7,1 ГБ, а на диске свободно только 2,3 ГБ. Выберите другой диск или отрезок покороче.");
  // A file exactly as large as the free space is not refused.
  EXPECT_EQ(diskSpaceRefusal(1000, 1000, ","), "");
  EXPECT_EQ(diskSpaceRefusal(0, 0, ","), "");
}

// A table's question tells each choice's size and the disk's free space.
TEST(ExportExtent, TellsSizesAndFreeSpaceForATable) {
  ExportExtentQuestion question{"Экспорт данных", {160, 240}, kCount, kRate, kHop, kWidth, ",", {}, std::nullopt};
  // At 2048 bytes a column, the 80 visible columns take 160 KB, and the 801 columns take 1 640 448
  // bytes ≈ 1,56 МБ, shown as 1,6 МБ.
  question.bytesOf = [](const ColumnRange& columns) { return static_cast<std::uint64_t>(columns.size()) * 2048; };
  question.freeBytes = std::uint64_t{20} << 30;
  ScriptedDialogs dialogs;
  dialogs.itemAnswers = {1};
  EXPECT_EQ(askExportExtent(dialogs, question), (ExportExtent{ExportExtent::Kind::kWhole, {0, kWidth}}));
  EXPECT_EQ(dialogs.log(), std::vector<std::string>{"choose: Экспорт данных | Что сохранить (свободно на диске: 20 ГБ): | "
                                                    "Видимую часть (около 160 КБ) / Всю запись (около 1,6 МБ) / "
                                                    "Отрезок времени… | 0"});
}

TEST(MarkerCross, BlackArmsEdgedWithWhiteAndCutAtTheEdges) {
  const auto whole = markerCrossPixels(50, 50, 100, 100);
  std::int32_t black = 0;
  for (const MarkerPixel& p : whole) black += p.black;
  // Both arms reach kMarkerArm pixels each way from the centre, which gives four arms plus the
  // centre pixel in black.
  EXPECT_EQ(black, 4 * kMarkerArm + 1);
  // Two edges an arm, less the four pixels the other arm blackens and the four corners both
  // edges share, plus four caps.
  EXPECT_EQ(whole.size() - black, 4 * (2 * kMarkerArm + 1) - 8 + 4);
  // A centre at the bottom-left corner forces clipping, and every pixel kept must lie inside the
  // 100 × 100 image.
  for (const MarkerPixel& p : markerCrossPixels(0, 99, 100, 100)) {
    EXPECT_TRUE(p.x >= 0 && p.x < 100 && p.y >= 0 && p.y < 100);
  }
}

}  // namespace
}  // namespace spectrum
