/*
 * Tests writing a MagnitudeTable as CSV: a header of bin frequencies, then one line per column
 * from first up to end, holding the frame's start time and its magnitudes. Each test writes
 * through an OutputFile, which is committed only when writeMagnitudeCsv returns true. It then
 * reads the bytes back, splits them on newlines and commas, and parses each field with from_chars.
 * Those values are compared with magnitudes recomputed by FrameMagnitudes. Other tests cover the
 * count of framed columns, shortest number forms, stopping partway, a locale with a decimal comma,
 * and the size estimate.
 */
#include "export/magnitude_csv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/frame_magnitudes.h"
#include "signal/load_test_support.h"
#include "support/case_names.h"
#include "support/procedural_source.h"

namespace spectrum {
namespace {

using testing_support::TempDir;

// Asks to stop once the reported done count reaches row. done_ starts at 0, so row 0 stops at the
// first check, and INT64_MAX never stops.
class StopAt : public TaskProgress {
 public:
  explicit StopAt(std::int64_t row) : row_(row) {}
  // Only the done count is kept; the total is ignored.
  void report(std::int64_t done, std::int64_t) override { done_ = done; }
  bool stopRequested() const override { return done_ >= row_; }

 private:
  std::int64_t row_;
  std::int64_t done_ = 0;
};

std::vector<std::int16_t> noise(std::size_t count) {
  // The fixed seed makes the noise the same on every run, so a failure repeats.
  std::mt19937 generator(5);
  std::uniform_int_distribution<std::int32_t> value(-20000, 20000);
  std::vector<std::int16_t> samples(count);
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(value(generator));
  return samples;
}

std::string readAll(const std::string& path) {
  // Binary mode returns the bytes exactly as written, with no newline translation.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the table to a file of the folder; returns its bytes, or "" when it was not completed.
std::string tableText(const TempDir& dir, const MagnitudeTable& table, TaskProgress& progress) {
  const std::string path = dir.path("table.csv");
  OutputFile output(path);
  // On a stop the OutputFile goes out of scope uncommitted; the stop test expects that to leave
  // the folder empty.
  if (!writeMagnitudeCsv(table, output, progress)) return "";
  output.commit();
  return readAll(path);
}

std::string tableText(const TempDir& dir, const MagnitudeTable& table) {
  // Progress that never asks to stop.
  StopAt never(INT64_MAX);
  return tableText(dir, table, never);
}

// The fields of each line; a last line without its "\n" is left out, and the count shows it.
std::vector<std::vector<std::string_view>> fieldsOfLines(std::string_view text) {
  std::vector<std::vector<std::string_view>> lines;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    std::vector<std::string_view>& fields = lines.emplace_back();
    std::string_view line = text.substr(0, end);
    // Dropping the newline along with the line makes the next find start on the following line.
    text.remove_prefix(end + 1);
    for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',')) {
      fields.push_back(line.substr(0, comma));
      line.remove_prefix(comma + 1);
    }
    // The field after the last comma, or the whole line when there is none.
    fields.push_back(line);
  }
  return lines;
}

// The double a field stands for, NaN (equal to nothing) unless the whole field is a number.
double number(std::string_view field) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars must succeed and also end at the field's end. For "0.5x" it reads 0.5 but stops
  // before the x, so the result is NaN.
  return error == std::errc() && end == field.data() + field.size() ? value : std::nan("");
}

struct TableCase {
  const char* name;
  std::size_t samples;
  std::int32_t rate;
  AnalysisSettings settings;
  std::int64_t first;
  std::int64_t end;  // -1: every framed column
};

class MagnitudeCsv : public ::testing::TestWithParam<TableCase> {};

// Read back, every number is the very double of the frame's magnitudes, start time and bin frequency.
TEST_P(MagnitudeCsv, ReadsBackAsTheFramesMagnitudes) {
  const TableCase& c = GetParam();
  const std::vector<std::int16_t> samples = noise(c.samples);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  const std::int64_t end = c.end >= 0 ? c.end : framedColumnCount(signal.count, c.settings);
  // end is exclusive, so the table has end - first rows.
  const MagnitudeTable table{signal, c.settings, c.rate, c.first, end};
  TempDir dir;
  const std::string text = tableText(dir, table);
  const std::vector<std::vector<std::string_view>> lines = fieldsOfLines(text);

  const std::int32_t n = c.settings.fftSize;
  // One header line plus one per row. For RangeAtAnOddRate that is 40 - 7 = 33 rows, so 34 lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + end - c.first));
  // A time field plus bins 0 through n/2 inclusive: 64 points give 33 bins and 34 fields.
  ASSERT_EQ(lines[0].size(), static_cast<std::size_t>(n / 2 + 2));
  EXPECT_EQ(lines[0][0], "time_s");
  for (std::int32_t k = 0; k <= n / 2; ++k)
    EXPECT_EQ(number(lines[0][k + 1]), static_cast<double>(k) * c.rate / n) << k;

  FrameMagnitudes frames(n);
  std::vector<double> magnitudes;
  for (std::int64_t column = c.first; column < end; ++column) {
    const std::vector<std::string_view>& line = lines[1 + column - c.first];
    // Each row is recomputed on its own, so a row written for the wrong column, or out of order,
    // fails.
    frames.compute(signal, c.settings, column, magnitudes);
    ASSERT_EQ(line.size(), magnitudes.size() + 1) << "column " << column;
    // The sample index is multiplied in int64 before the one division, giving a single exact
    // quotient to match.
    EXPECT_EQ(number(line[0]), static_cast<double>(column * c.settings.hop()) / c.rate) << "column " << column;
    for (std::size_t k = 0; k < magnitudes.size(); ++k) {
      // Exact equality on doubles means the written text must read back to the very same value,
      // not merely a close one.
      ASSERT_EQ(number(line[k + 1]), magnitudes[k]) << "column " << column << " bin " << k;
    }
  }
}

// Rates of 44100 and 11025 give times and frequencies that are not short decimals, which puts the
// round trip under strain.
INSTANTIATE_TEST_SUITE_P(Tables, MagnitudeCsv,
                         ::testing::Values(TableCase{"WholeWithAPartialLastFrame", 5000, 8000, {64, 1}, 0, -1},
                                           TableCase{"RangeAtAnOddRate", 5000, 44100, {256, 4}, 7, 40},
                                           TableCase{"FinestShiftToTheLastColumn", 3000, 11025, {1024, 64}, 100, -1},
                                           TableCase{"WiderThanOnePiece", 40000, 48000, {4096, 8}, 0, -1}),
                         testing_support::CaseName());

struct LongTableCase {
  const char* name;
  std::int64_t first;
  std::int64_t end;
};

class MagnitudeCsvPast32Bits : public ::testing::TestWithParam<LongTableCase> {};

// 3e9 samples at 64 points and a hop of one sample: rows of frames past 2^31, each with its own
// start time and the magnitudes of the frame at that sample (computed here on just its samples).
TEST_P(MagnitudeCsvPast32Bits, RowsAreThoseOfTheirFrames) {
  const LongTableCase& c = GetParam();
  // 3e9 is beyond INT32_MAX, so a 32-bit column or sample index would wrap.
  constexpr std::int64_t kCount = 3'000'000'000;
  const auto source = std::make_shared<testing_support::ProceduralSource>(kCount);
  const AnalysisSettings settings{64, 64};
  // With a hop of one sample, every sample starts a column, so the column count equals the sample
  // count.
  ASSERT_EQ(framedColumnCount(kCount, settings), kCount);
  const MagnitudeTable table{SignalSpan(source, kCount), settings, 8000, c.first, c.end};
  TempDir dir;
  const std::vector<std::vector<std::string_view>> lines = fieldsOfLines(tableText(dir, table));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(1 + c.end - c.first));

  FrameMagnitudes frames(64);
  std::vector<double> magnitudes;
  for (std::int64_t column = c.first; column < c.end; ++column) {
    const std::vector<std::string_view>& line = lines[static_cast<std::size_t>(1 + column - c.first)];
    const std::vector<std::int16_t> frame = testing_support::samplesOf(*source, column, 64);
    // The frame's 64 samples are copied out and analysed as column 0 of their own span. This path
    // is independent of how the table reads at a large offset.
    frames.compute(SignalSpan(frame.data(), 64), settings, 0, magnitudes);
    ASSERT_EQ(line.size(), magnitudes.size() + 1) << "column " << column;
    // A hop of 1 makes the start time column / 8000.
    EXPECT_EQ(number(line[0]), static_cast<double>(column) / 8000) << "column " << column;
    for (std::size_t k = 0; k < magnitudes.size(); ++k) {
      ASSERT_EQ(number(line[k + 1]), magnitudes[k]) << "column " << column << " bin " << k;
    }
  }
}

// The first case covers columns 2^31 - 2 through 2^31 + 1. The second covers the final three
// columns, ending exactly at kCount.
INSTANTIATE_TEST_SUITE_P(Tables, MagnitudeCsvPast32Bits,
                         ::testing::Values(LongTableCase{"AcrossTwoToThe31", 2'147'483'646, 2'147'483'650},
                                           LongTableCase{"TheLastFrames", 2'999'999'997, 3'000'000'000}),
                         testing_support::CaseName());

// Frames whose column the picture does not have, or that start past the signal, are no rows.
TEST(MagnitudeCsvColumns, AreThePicturesColumnsThatHoldAFrame) {
  const struct {
    std::int64_t samples;
    AnalysisSettings settings;
    std::int64_t columns;
  } cases[] = {{5000, {64, 1}, 79}, {5120, {64, 1}, 80}, {5000, {1024, 64}, 257}, {0, {64, 1}, 0}, {100, {0, 0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(framedColumnCount(c.samples, c.settings), c.columns) << c.samples;
}

// Not merely exact: 0.008, not 0.0080000000000000002; 0, not 0.0.
TEST(MagnitudeCsvWriting, WritesNumbersInTheirShortestForm) {
  // Silence makes every magnitude zero, and each must print as a bare 0.
  const std::vector<std::int16_t> silence(640, 0);
  TempDir dir;
  const std::string text = tableText(dir, {{silence.data(), 640}, {64, 1}, 8000, 0, 3});
  std::string zeros;
  for (int k = 0; k <= 32; ++k) zeros += ",0";
  // The header frequencies k·8000/64 print as 0,125,250,... with no decimal part.
  EXPECT_TRUE(text.starts_with("time_s,0,125,250,375,500,")) << text.substr(0, 40);
  // Columns 1 and 2 start at 64/8000 = 0.008 s and 0.016 s. Each row holds 33 zero magnitudes,
  // bins 0 to 32.
  EXPECT_TRUE(text.ends_with("\n0.008" + zeros + "\n0.016" + zeros + "\n")) << text.substr(text.size() - 40);
}

TEST(MagnitudeCsvWriting, StopsWhenAskedAndLeavesNoFile) {
  const std::vector<std::int16_t> samples = noise(20000);
  const MagnitudeTable table{{samples.data(), 20000}, {64, 1}, 8000, 0, 300};
  // Row 0 stops before any row is written, and row 256 stops partway through the 300. Either way
  // the folder must end up empty.
  for (const std::int64_t row : {0, 256}) {
    TempDir dir;
    StopAt stop(row);
    EXPECT_EQ(tableText(dir, table, stop), "") << row;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path(""))) << row;
  }
}

TEST(MagnitudeCsvWriting, IgnoresTheLocalesDecimalComma) {
  const std::vector<std::int16_t> samples = noise(3000);
  const MagnitudeTable table{{samples.data(), 3000}, {128, 2}, 44100, 0, 20};
  TempDir dir;
  // The reference is written in the locale the test starts in.
  const std::string inC = tableText(dir, table);
  const char* commaLocale = nullptr;
  // These locale names are the usual ones with a decimal comma; the assertion below confirms the
  // one found really uses a comma.
  for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8", "de_DE.utf8"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      commaLocale = name;
      break;
    }
  }
  if (commaLocale == nullptr) {
    // A machine with the locale sources but no compiled locale (a fresh one, CI): compile one here.
    const std::string folder = dir.path("locales");
    // localedef compiles de_DE.UTF-8 into the temporary folder. Its output is discarded, and only
    // its exit status counts.
    const std::string command = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::filesystem::create_directory(folder) && std::system(command.c_str()) == 0) {
      // LOCPATH points setlocale at that folder for this one call only. Unsetting it afterwards
      // leaves the system locales for everything else.
      setenv("LOCPATH", folder.c_str(), 1);
      if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) commaLocale = "de_DE.UTF-8";
      unsetenv("LOCPATH");
    }
  }
  if (commaLocale == nullptr) GTEST_SKIP() << "no locale with a decimal comma here";
  // A locale whose decimal point is not a comma would make the comparison prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << commaLocale;
  const std::string inCommaLocale = tableText(dir, table);
  // Switching back to C before the comparison keeps the comma locale from staying set for the
  // tests that follow.
  std::setlocale(LC_NUMERIC, "C");
  // The bytes must be identical: a comma inside a number would also be read as a field separator.
  EXPECT_EQ(inCommaLocale, inC) << commaLocale;
}

}  // namespace
}  // namespace spectrum

namespace spectrum {
namespace {

// The size told before an export: the very bytes written while all rows are formatted for it,
// and close to them for a long table, of which only a sample is.
TEST(MagnitudeCsvEstimate, ExactForAShortTableCloseForALongOne) {
  // 256 · 200 = 51200 samples of noise.
  const std::vector<std::int16_t> samples = noise(256 * 200);
  const SignalSpan signal{samples.data(), static_cast<std::int64_t>(samples.size())};
  TempDir dir;
  // The exact cases have at most 64 rows; "no row" is the header alone, with first equal to end.
  // The near cases have 180 and 787 rows.
  const struct {
    const char* name;
    MagnitudeTable table;
    bool exact;
  } cases[] = {
      {"one row", {signal, {256, 1}, 8000, 17, 18}, true},
      {"no row", {signal, {256, 1}, 8000, 5, 5}, true},
      {"64 rows of 1024 / 4", {signal, {1024, 4}, 44100, 3, 67}, true},
      {"180 rows of 256", {signal, {256, 1}, 8000, 0, 180}, false},
      {"787 rows of 64 / 2", {signal, {64, 2}, 11025, 10, 797}, false},
  };
  for (const auto& c : cases) {
    // The size in bytes of the fully written file.
    const std::uint64_t written = tableText(dir, c.table).size();
    const std::uint64_t estimated = estimatedCsvBytes(c.table);
    if (c.exact) {
      EXPECT_EQ(estimated, written) << c.name;
    } else {
      // The tolerance is 2% of the bytes actually written.
      EXPECT_NEAR(static_cast<double>(estimated), static_cast<double>(written), 0.02 * written) << c.name;
    }
  }
}

}  // namespace
}  // namespace spectrum
