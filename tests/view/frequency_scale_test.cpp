#include "view/frequency_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_builder.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "view/cursor_readout.h"
#include "view/spectrogram_view.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::putSamples;
using Rows = std::vector<ViewComposer::RowBand>;

// Bins k (1 .. N/2) as spectrogram rows N/2 - k: the rows of bins first .. last.
ViewComposer::RowBand bins(std::int32_t fftSize, std::int32_t first, std::int32_t last) {
  return {fftSize / 2 - last, last - first + 1};
}

struct SpanCase {
  const char* name;
  FrequencyScale scale;
  FrequencyBand band;
  std::int32_t sampleRate;
  std::int32_t fftSize;
  std::int32_t viewHeight;
  Rows rows;  // top row first
};

class ScaleRows : public testing::TestWithParam<SpanCase> {};

// Worked by hand at 2000 Hz and 20 points: bins of 100 Hz, bins 1 .. 10 shown.
TEST_P(ScaleRows, EachRowShowsTheBinsWhoseCentresFallInItsSpanOrTheNearest) {
  const SpanCase& c = GetParam();
  const FrequencyBand ends = scaleEnds(c.scale, c.band, c.sampleRate, c.fftSize);
  EXPECT_EQ(scaleRows(c.scale, ends, c.sampleRate, c.fftSize, c.viewHeight), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, ScaleRows,
    testing::Values(
        // log10 from 2 (one bin, 100 Hz) to 3 (1000 Hz): 316.2 Hz halves the height.
        SpanCase{"LogWholeTwoRows", FrequencyScale::kLog, {}, 2000, 20, 2, {bins(20, 4, 10), bins(20, 1, 3)}},
        // An eighth of a decade a row: 133.4 .. 177.8 Hz holds no bin centre, and its middle,
        // 154 Hz, is nearest bin 2, which the row above holds too.
        SpanCase{"LogWholeEightRows",
                 FrequencyScale::kLog,
                 {},
                 2000,
                 20,
                 8,
                 {bins(20, 8, 10), bins(20, 6, 7), bins(20, 5, 5), bins(20, 4, 4), bins(20, 3, 3), bins(20, 2, 2),
                  bins(20, 2, 2), bins(20, 1, 1)}},
        // A band from 0 starts at one bin: 100 .. 500 Hz, halved at 223.6 Hz.
        SpanCase{"LogBandFromZero", FrequencyScale::kLog, {0, 500}, 2000, 20, 2, {bins(20, 3, 5), bins(20, 1, 2)}},
        SpanCase{"LogBand", FrequencyScale::kLog, {250, 1000}, 2000, 20, 2, {bins(20, 5, 10), bins(20, 3, 4)}},
        // 0 .. 1000 Hz is 0 .. 1000 mel: 500 mel is 391 Hz. Bin 0 is not shown.
        SpanCase{"MelWholeTwoRows", FrequencyScale::kMel, {}, 2000, 20, 2, {bins(20, 4, 10), bins(20, 1, 3)}},
        // Below the first bin, the lowest row shows bin 1, the nearest.
        SpanCase{"MelBandBelowTheSecondBin",
                 FrequencyScale::kMel,
                 {0, 150},
                 2000,
                 20,
                 3,
                 {bins(20, 1, 1), bins(20, 1, 1), bins(20, 1, 1)}},
        SpanCase{"MelBandOneRow", FrequencyScale::kMel, {300, 800}, 2000, 20, 1, {bins(20, 3, 8)}}),
    CaseName());

// The rows agree with the formula at the sizes of a real view: every bin in a row's list lies in
// its span, each bin shown once unless a span holds none, and the rows go down the bins in order.
struct FormulaCase {
  const char* name;
  FrequencyScale scale;
  FrequencyBand band;
  std::int32_t viewHeight;
};

class ScaleRowsAtViewSizes : public testing::TestWithParam<FormulaCase> {};

TEST_P(ScaleRowsAtViewSizes, FollowTheFormula) {
  const FormulaCase& c = GetParam();
  constexpr std::int32_t kRateHz = 48000;
  constexpr std::int32_t kPoints = 4096;
  const FrequencyBand ends = scaleEnds(c.scale, c.band, kRateHz, kPoints);
  const Rows rows = scaleRows(c.scale, ends, kRateHz, kPoints, c.viewHeight);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.viewHeight));
  const long double low = toScale(c.scale, ends.lowHz);
  const long double high = toScale(c.scale, ends.highHz);
  std::int32_t covered = 0;
  for (std::int32_t y = 0; y < c.viewHeight; ++y) {
    const long double from = low + (high - low) * (c.viewHeight - 1 - y) / c.viewHeight;
    const long double to = low + (high - low) * (c.viewHeight - y) / c.viewHeight;
    const ViewComposer::RowBand& row = rows[static_cast<std::size_t>(y)];
    ASSERT_GE(row.count, 1);
    for (std::int32_t r = row.first; r < row.first + row.count; ++r) {
      const std::int32_t bin = kPoints / 2 - r;
      const long double place = toScale(c.scale, static_cast<double>(bin) * kRateHz / kPoints);
      if (row.count > 1 || (place >= from - 1e-9L && place <= to + 1e-9L)) {
        EXPECT_GE(place, from - 1e-9L) << "row " << y << " bin " << bin;
        EXPECT_LE(place, to + 1e-9L) << "row " << y << " bin " << bin;
        ++covered;
      }
    }
  }
  // Every bin within the ends is shown by exactly one row whose span holds it.
  std::int32_t within = 0;
  for (std::int32_t bin = 1; bin <= kPoints / 2; ++bin) {
    const double hz = static_cast<double>(bin) * kRateHz / kPoints;
    if (hz >= ends.lowHz && hz <= ends.highHz) ++within;
  }
  EXPECT_EQ(covered, within);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScaleRowsAtViewSizes,
                         testing::Values(FormulaCase{"Log1080", FrequencyScale::kLog, {}, 1080},
                                         FormulaCase{"Log333", FrequencyScale::kLog, {}, 333},
                                         FormulaCase{"LogBand100To8000", FrequencyScale::kLog, {100, 8000}, 500},
                                         FormulaCase{"Mel1080", FrequencyScale::kMel, {}, 1080},
                                         FormulaCase{"Mel97", FrequencyScale::kMel, {}, 97},
                                         FormulaCase{"MelBand300To3400", FrequencyScale::kMel, {300, 3400}, 700}),
                         CaseName());

TEST(FrequencyScale, GoesThereAndBack) {
  for (const FrequencyScale scale : kFrequencyScales) {
    for (const double hz : {11.71875, 150.0, 1000.0, 15000.0, 24000.0}) {
      EXPECT_NEAR(fromScale(scale, toScale(scale, hz)), hz, 1e-9 * hz) << frequencyScaleName(scale);
    }
    EXPECT_EQ(frequencyScaleNamed(frequencyScaleName(scale)), scale);
  }
  EXPECT_DOUBLE_EQ(toScale(FrequencyScale::kMel, 700), 2595 * std::log10(2.0));
  EXPECT_FALSE(frequencyScaleNamed("Log"));
}

// A view of a signal of three tones at 48 kHz, 4096 points, on a log or mel scale.
constexpr std::int32_t kRate = 48000;
constexpr std::int32_t kFftSize = 4096;
constexpr std::int32_t kWidth = 40;
constexpr std::int32_t kHeight = 600;

SignalStore threeTones() {
  SignalStore store;
  const std::int64_t count = 48000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int64_t n = 0; n < count; ++n) {
    double sum = 0;
    for (const double hz : {150.0, 1500.0, 15000.0}) sum += 9000 * std::sin(2 * M_PI * hz * n / kRate);
    samples[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(sum));
  }
  putSamples(store, std::move(samples));
  store.sampleRate = kRate;
  store.signalGeneration = 1;
  return store;
}

class ThreeTones : public testing::TestWithParam<FrequencyScale> {};

// Each tone's loudest bin is drawn on the row whose span the formula gives for the bin's centre,
// at the bin's own level; rows whose spans lie four bins or more away from every tone are darker.
TEST_P(ThreeTones, LandOnTheRowsTheFormulaGives) {
  const FrequencyScale scale = GetParam();
  SignalStore store = threeTones();
  const AnalysisSettings settings{kFftSize, 2};
  SpectrogramView view(store, std::size_t{64} << 20, 2);
  view.makeFFT(settings, kWidth, kHeight);
  ViewChoices look;
  look.frequencyScale = scale;
  view.setLook(look);
  view.computeNow(0);
  view.compose(0, store.viewImage);
  const SignalSpan signal = signalSpanOf(store);
  GreyImage whole(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, whole);

  const FrequencyBand ends = scaleEnds(scale, {}, kRate, kFftSize);
  const std::int32_t x = kWidth / 2;
  std::vector<std::int32_t> toneBins;
  for (const double hz : {150.0, 1500.0, 15000.0}) {
    const auto bin = static_cast<std::int32_t>(std::lround(hz * kFftSize / kRate));
    toneBins.push_back(bin);
    const std::int32_t peak = whole.pixel(x, kFftSize / 2 - bin);
    for (std::int32_t k = bin - 3; k <= bin + 3; ++k) ASSERT_LE(whole.pixel(x, kFftSize / 2 - k), peak) << hz;
    const double place = heightOfFrequency(scale, ends, static_cast<double>(bin) * kRate / kFftSize) * kHeight;
    const auto row = static_cast<std::int32_t>(kHeight - 1 - std::floor(place));
    EXPECT_EQ(store.viewImage.pixel(x, row), peak) << hz << " Hz on row " << row;
    // The readout over that row names a frequency within the row's span, near the bin's centre.
    const std::optional<double> read = readoutFrequency(view.readoutInputAt(x, row, 0, 0));
    ASSERT_TRUE(read.has_value());
    EXPECT_GE(*read, static_cast<double>(bin) * kRate / kFftSize * (1 - 1e-12)) << hz;
    EXPECT_LT(heightOfFrequency(scale, ends, *read) * kHeight - place, 1.0 + 1e-9) << hz;
    // The level panel names the bin the row shows, and a marker set there stands on the row.
    const std::optional<CellReading> cell =
        view.cellAt(x, row, 0, store.viewImage, [](std::uint64_t, const CellReading&) {});
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->bin, bin) << hz;
    EXPECT_EQ(cell->level, peak) << hz;
    ASSERT_TRUE(view.setMarker(view.readoutInputAt(x, row, 0, 0)));
    ASSERT_TRUE(view.markerInView(0).has_value());
    EXPECT_EQ(view.markerInView(0)->y, row) << hz;
  }
  const Rows rows = scaleRows(scale, ends, kRate, kFftSize, kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    const ViewComposer::RowBand& span = rows[static_cast<std::size_t>(y)];
    const std::int32_t high = kFftSize / 2 - span.first;
    const std::int32_t low = high - span.count + 1;
    const bool far = std::all_of(toneBins.begin(), toneBins.end(),
                                 [&](std::int32_t bin) { return high < bin - 4 || low > bin + 4; });
    if (!far) continue;
    for (const std::int32_t bin : toneBins) {
      ASSERT_LT(store.viewImage.pixel(x, y), whole.pixel(x, kFftSize / 2 - bin)) << "row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, ThreeTones, testing::Values(FrequencyScale::kLog, FrequencyScale::kMel),
                         [](const testing::TestParamInfo<FrequencyScale>& info) {
                           return std::string(frequencyScaleName(info.param));
                         });

// A row of many bins takes their maximum; no level a bin does not have appears.
TEST(ScaleComposition, ARowOfManyBinsShowsTheirMaximum) {
  GreyImage spectrogram(3, 10);
  for (std::int32_t r = 0; r < 10; ++r) {
    for (std::int32_t c = 0; c < 3; ++c) spectrogram.setPixel(c, r, static_cast<std::uint8_t>((r * 37 + c * 101) % 251));
  }
  ViewComposer composer;
  composer.setMaxRows({{0, 4}, {4, 5}, {9, 1}});
  GreyImage view(3, 3);
  composer.compose(spectrogram, 0, view);
  for (std::int32_t c = 0; c < 3; ++c) {
    for (const auto& [y, first, count] : {std::tuple{0, 0, 4}, std::tuple{1, 4, 5}, std::tuple{2, 9, 1}}) {
      std::uint8_t expected = 0;
      for (std::int32_t r = first; r < first + count; ++r) expected = std::max(expected, spectrogram.pixel(c, r));
      EXPECT_EQ(view.pixel(c, y), expected) << c << ", " << y;
    }
  }
}

TEST(ScaleTicks, LogMarksOneTwoFiveAsSpaceAllows) {
  const FrequencyBand ends{20, 20000};
  std::vector<std::string> labels;
  for (const AxisTick& tick : scaledFrequencyTicks(FrequencyScale::kLog, ends, 900, 30, ",")) labels.push_back(tick.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"20", "50", "100", "200", "500 Гц", "1", "2", "5", "10", "20 кГц"}));
  // Crowded, the marks keep their spacing from the bottom up.
  const std::vector<AxisTick> few = scaledFrequencyTicks(FrequencyScale::kLog, ends, 200, 30, ",");
  ASSERT_GE(few.size(), 3U);
  for (std::size_t i = 1; i < few.size(); ++i) {
    EXPECT_GE(few[i - 1].pixel - few[i].pixel, 30 - 1e-9);
  }
}

class ScaleTicksOnTheRows : public testing::TestWithParam<FrequencyScale> {};

// Each mark stands where the scale puts its frequency: at the readout's frequency of that height,
// and on marks spaced at least the spacing apart, round frequencies.
TEST_P(ScaleTicksOnTheRows, StandWhereTheReadoutReadsTheirFrequency) {
  const FrequencyScale scale = GetParam();
  const FrequencyBand ends = scaleEnds(scale, {}, kRate, kFftSize);
  const std::vector<AxisTick> ticks = scaledFrequencyTicks(scale, ends, kHeight, 40, ".");
  ASSERT_GE(ticks.size(), 4U);
  ReadoutInput input;
  input.sampleCount = 1;
  input.sampleRate = kRate;
  input.fftSize = kFftSize;
  input.viewHeight = kHeight;
  input.frequencyScale = scale;
  input.bandLowHz = ends.lowHz;
  input.bandHighHz = ends.highHz;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(ticks[i - 1].pixel - ticks[i].pixel, 40 - 1e-9);
    }
    input.y = static_cast<std::int32_t>(std::lround(ticks[i].pixel));
    const double hz = *readoutFrequency(input);
    // The readout at the mark's pixel reads the mark's frequency, to within a row.
    const double text = std::stod(ticks[i].label.substr(0, ticks[i].label.find(' ')));
    // A mark without a unit counts in the unit named on the next one up.
    std::size_t named = i;
    while (ticks[named].label.find(' ') == std::string::npos && named + 1 < ticks.size()) ++named;
    const double marked = ticks[named].label.find("кГц") != std::string::npos ? text * 1000 : text;
    EXPECT_NEAR(heightOfFrequency(scale, ends, hz) * kHeight, heightOfFrequency(scale, ends, marked) * kHeight, 0.5 + 1e-9)
        << ticks[i].label;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTicksOnTheRows, testing::Values(FrequencyScale::kLog, FrequencyScale::kMel),
                         [](const testing::TestParamInfo<FrequencyScale>& info) {
                           return std::string(frequencyScaleName(info.param));
                         });

}  // namespace
}  // namespace spectrum
