#include "view/spectrum_slice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/frame_magnitudes.h"
#include "analysis/level_mapping.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "view/spectrogram_view.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::putSamples;

constexpr std::int32_t kSize = 1024;
constexpr double kRate = 8000;
constexpr double kBinHz = kRate / kSize;

// A sine of amplitude 16000 at frequency (bin + offset) bins, phase 0.3, in 16-bit samples.
std::vector<std::int16_t> sineSamples(double bins, std::int64_t count) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (std::int64_t n = 0; n < count; ++n) {
    const double phase = 2 * std::numbers::pi * bins * static_cast<double>(n) / kSize + 0.3;
    samples[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(16000 * std::sin(phase)));
  }
  return samples;
}

// The picture's own magnitudes, as the spectrogram transforms a frame with the window.
std::vector<double> magnitudesWith(WindowFunction window, const std::vector<std::int16_t>& samples) {
  std::vector<double> magnitudes;
  FrameMagnitudes frame(kSize);
  frame.compute(SignalSpan{samples.data(), static_cast<std::int64_t>(samples.size())},
                AnalysisSettings{kSize, 1, window}, 0, magnitudes);
  return magnitudes;
}

std::vector<double> rectangularMagnitudes(const std::vector<std::int16_t>& samples) {
  return magnitudesWith(WindowFunction::kRect, samples);
}

std::vector<double> hannMagnitudes(const std::vector<std::int16_t>& samples) {
  return magnitudesWith(WindowFunction::kHann, samples);
}

struct PeakCase {
  std::string name;
  std::vector<double> (*magnitudesOf)(const std::vector<std::int16_t>&);
  double boundBins;
};

class SlicePeakOfAnOffBinSine : public testing::TestWithParam<PeakCase> {};

// Sines from on a bin to a whole bin off it, a twentieth of a bin apart: the parabola through the dB
// values of the loudest bin and its neighbours finds the tone within the window's bound.
TEST_P(SlicePeakOfAnOffBinSine, LiesWithinTheBoundOfTheTone) {
  const PeakCase& c = GetParam();
  for (int step = 0; step <= 20; ++step) {
    const double tone = 100 + step / 20.0;
    const std::vector<double> magnitudes = c.magnitudesOf(sineSamples(tone, kSize));
    const std::optional<SlicePeak> peak = slicePeak(magnitudes, kBinHz, FrequencyBand{0, kRate / 2});
    ASSERT_TRUE(peak) << tone;
    EXPECT_NEAR(peak->bin, tone, 0.5) << tone;  // a tie halfway between two bins goes either way
    EXPECT_NEAR(peak->frequencyHz / kBinHz, tone, c.boundBins) << tone;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SlicePeakOfAnOffBinSine,
    testing::Values(
        PeakCase{"Hann", hannMagnitudes, 0.1},
        // The rectangular window's main lobe, |sin(pi d) / (N sin(pi d / N))| at d bins from the tone,
        // is far from a parabola in dB: the vertex falls short of the tone by up to 0.167 bin (a tone
        // 0.3 bin off a bin; Hann's worst is 0.016), still three times closer than the loudest bin's
        // own frequency can be (half a bin). 0.2 bin leaves room for the 16-bit samples' rounding.
        PeakCase{"Rectangular", rectangularMagnitudes, 0.2}),
    CaseName());

TEST(SlicePeak, LooksOnlyInTheBandAndStaysOnTheBinAtTheEnds) {
  std::vector<double> magnitudes(kSize / 2 + 1, 1.0);
  magnitudes[100] = 16000;
  magnitudes[300] = 8000;
  magnitudes[kSize / 2] = 20000;
  // The band leaves out bin 100 and the last bin: 300 is the loudest in it, symmetric neighbours.
  const std::optional<SlicePeak> inBand = slicePeak(magnitudes, kBinHz, FrequencyBand{1000, 3000});
  ASSERT_TRUE(inBand);
  EXPECT_EQ(inBand->bin, 300);
  EXPECT_DOUBLE_EQ(inBand->frequencyHz, 300 * kBinHz);
  const std::optional<SlicePeak> atNyquist = slicePeak(magnitudes, kBinHz, FrequencyBand{0, kRate / 2});
  ASSERT_TRUE(atNyquist);
  EXPECT_EQ(atNyquist->bin, kSize / 2);
  EXPECT_DOUBLE_EQ(atNyquist->frequencyHz, kRate / 2);
  EXPECT_FALSE(slicePeak(std::vector<double>(kSize / 2 + 1, 0.0), kBinHz, FrequencyBand{0, kRate / 2}));
}

struct CurveCase {
  std::string name;
  double magnitude;
  std::int32_t floorDb;
  double y;  // of a curve 100 pixels high
};

class SliceCurve : public testing::TestWithParam<CurveCase> {};

TEST_P(SliceCurve, PutsTheLevelBetweenZeroDecibelsAtTheTopAndTheFloorAtTheBottom) {
  const CurveCase& c = GetParam();
  // Bins 0 .. 4 of 250 Hz; the band 250 .. 750 Hz holds bins 1, 2 and 3 across 200 pixels.
  const std::vector<double> magnitudes(5, c.magnitude);
  const std::vector<SlicePoint> points = slicePoints(magnitudes, 250, FrequencyBand{250, 750}, c.floorDb, 200, 100);
  ASSERT_EQ(points.size(), 3u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i].x, 100.0 * static_cast<double>(i));
    EXPECT_NEAR(points[i].y, c.y, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SliceCurve,
    testing::Values(CurveCase{"FullScaleAtTheTop", kFullScaleMagnitude, -100, 0},
                    CurveCase{"AboveFullScaleClippedToTheTop", 2 * kFullScaleMagnitude, -100, 0},
                    CurveCase{"Minus20dBOf100", kFullScaleMagnitude / 10, -100, 20},
                    CurveCase{"Minus20dBOf60", kFullScaleMagnitude / 10, -60, 100.0 / 3},
                    CurveCase{"FloorAtTheBottom", kFullScaleMagnitude / 1000, -60, 100},
                    CurveCase{"BelowTheFloorClipped", kFullScaleMagnitude / 1e6, -80, 100},
                    CurveCase{"SilenceAtTheBottom", 0, -120, 100}),
    CaseName());

TEST(SliceCurve, GridEvery20DecibelsToTheFloor) {
  EXPECT_EQ(sliceGridDecibels(-60), (std::vector<std::int32_t>{0, -20, -40, -60}));
  EXPECT_EQ(sliceGridDecibels(-100), (std::vector<std::int32_t>{0, -20, -40, -60, -80, -100}));
  EXPECT_EQ(sliceGridDecibels(-120), (std::vector<std::int32_t>{0, -20, -40, -60, -80, -100, -120}));
}

TEST(SlicePeakText, TellsTheFrequencyToATenthWithTheReadoutsSeparator) {
  EXPECT_EQ(slicePeakText(1234.54, ","), "пик 1234,5 Гц");
  EXPECT_EQ(slicePeakText(1234.56, "."), "пик 1234.6 Гц");
  EXPECT_EQ(slicePeakText(0, ","), "пик 0,0 Гц");
}

// A 1000 Hz tone for the first half and a 3000 Hz tone for the second: the marker's column keeps
// the frame the marker was set on, and its spectrum peaks at that frame's tone.
TEST(SliceOfTheMarker, FollowsTheMarkersFrame) {
  SignalStore store;
  const std::int64_t half = 64 * kSize;
  std::vector<std::int16_t> samples = sineSamples(1000 / kBinHz, half);
  const std::vector<std::int16_t> high = sineSamples(3000 / kBinHz, half);
  samples.insert(samples.end(), high.begin(), high.end());
  putSamples(store, std::move(samples));
  store.sampleRate = static_cast<std::int32_t>(kRate);
  store.signalGeneration = 1;
  SpectrogramView view(store, std::size_t{16} << 20, 1);
  view.makeFFT(AnalysisSettings{kSize, 2}, 100, 128);
  EXPECT_FALSE(view.markerColumn());

  const std::int32_t scrollValue = 70;  // columns 70 .. 169: the second tone from column 128
  for (const auto& [x, toneHz] : {std::pair{10, 1000.0}, std::pair{80, 3000.0}}) {
    ASSERT_TRUE(view.setMarker(view.readoutInputAt(x, 20, scrollValue, 1)));
    ASSERT_EQ(view.markerColumn(), scrollValue + x);
    std::vector<double> magnitudes;
    ASSERT_TRUE(view.frameSpectrum(*view.markerColumn(), magnitudes));
    const std::optional<SlicePeak> peak = slicePeak(magnitudes, view.binHz(), view.shownBand());
    ASSERT_TRUE(peak);
    EXPECT_NEAR(peak->frequencyHz, toneHz, 0.01 * kBinHz);
  }
  std::vector<double> untouched{1.0};
  EXPECT_FALSE(view.frameSpectrum(view.frameCount(), untouched));
  EXPECT_EQ(untouched, std::vector<double>{1.0});
}

// Off the linear scale the curve's frequencies lie where the picture's rows put them: a decade of
// a log scale from 10 Hz to 10 kHz is a third of the width.
TEST(SpectrumSlice, FollowsThePicturesFrequencyScale) {
  const FrequencyBand ends{10, 10000};
  EXPECT_NEAR(sliceX(100, ends, 300, FrequencyScale::kLog), 100, 1e-9);
  EXPECT_NEAR(sliceX(1000, ends, 300, FrequencyScale::kLog), 200, 1e-9);
  EXPECT_NEAR(sliceX(1000, ends, 300, FrequencyScale::kMel),
              heightOfFrequency(FrequencyScale::kMel, ends, 1000) * 300, 1e-9);
  EXPECT_NEAR(sliceX(1000, ends, 300), (1000.0 - 10) / 9990 * 300, 1e-9);
}

}  // namespace
}  // namespace spectrum
