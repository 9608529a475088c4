#include "analysis/frame_magnitudes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_lanes.h"
#include "support/store_samples.h"

namespace spectrum {
namespace {

// The magnitudes are the numbers the picture's levels are rounded from: every level of the
// reference picture is min(255, round(|X| / 2)) of them, for every size, shift and a partial
// last frame.
TEST(FrameMagnitudes, AreWhatThePictureLevelsAreMadeOf) {
  std::mt19937 generator(11);
  std::uniform_int_distribution<std::int32_t> noise(-2000, 2000);
  std::vector<std::int16_t> samples(5000);
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(noise(generator));
  const SignalSpan inMemory{samples.data(), static_cast<std::int64_t>(samples.size())};
  // Read by copy, as from a file: the frames read there must be the same.
  const SignalSpan signal{testing_support::sourceReadByCopy(samples), inMemory.count};
  for (const AnalysisSettings settings : {AnalysisSettings{64, 1}, AnalysisSettings{256, 4}, AnalysisSettings{1024, 64}}) {
    GreyImage image(spectrogramWidth(signal.count, settings), settings.rows());
    paintSpectrogramFrames(inMemory, settings, image);
    // The whole image painted by the lanes from the copies is the reference's, bit for bit.
    const GreyImage lanes = wholeSpectrogram(signal, settings);
    GreyImage copied(image.width(), image.height());
    paintSpectrogramFrames(signal, settings, copied);
    ASSERT_TRUE(lanes == image && copied == image) << settings.fftSize << "/" << settings.shiftDivisor;
    FrameMagnitudes frames(settings.fftSize);
    std::vector<double> magnitudes;
    for (std::int64_t column = 0; column < image.width(); column += 7) {
      frames.compute(signal, settings, column, magnitudes);
      ASSERT_EQ(magnitudes.size(), static_cast<std::size_t>(settings.fftSize / 2 + 1));
      for (std::int32_t row = 0; row < settings.rows(); ++row) {
        const double level = std::min(255.0, std::nearbyint(magnitudes[settings.fftSize / 2 - row] * 0.5));
        ASSERT_EQ(level, image.row(row)[column]) << settings.fftSize << " column " << column << " row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace spectrum
