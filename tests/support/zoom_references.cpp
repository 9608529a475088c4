/*
 * Builds the expected images that zoomed-view tests compare against. It makes a noisy signal with
 * clicks, paints the signal's whole spectrogram frame by frame, and derives a view from it by
 * taking the maximum over the columns under each view pixel, then composing vertically.
 */
#include "support/zoom_references.h"

#include <algorithm>
#include <cstddef>
#include <random>

#include "analysis/reference_spectrogram.h"
#include "view/view_composer.h"

namespace spectrum::testing_support {

std::vector<std::int16_t> clickySignal(std::int64_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  // generator() % 2001 - 1000 lies in [-1000, 1000], and the same seed always gives the same
  // samples.
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(static_cast<int>(generator() % 2001) - 1000);
  // Clicks overwrite the noise at 0, 9973, 19946, and so on.
  for (std::int64_t i = 0; i < count; i += 9973) samples[static_cast<std::size_t>(i)] = 32000;
  return samples;
}

GreyImage referenceImage(const SignalSpan& signal, const AnalysisSettings& settings) {
  GreyImage image(static_cast<std::int32_t>(spectrogramWidth(signal.count, settings)), settings.rows());
  paintSpectrogramFrames(signal, settings, image);
  return image;
}

GreyImage referenceView(const GreyImage& whole, const ZoomGeometry& geometry, std::int64_t scrollValue,
                        std::int32_t width, std::int32_t height) {
  GreyImage columns(width, whole.height());
  for (std::int32_t x = 0; x < width; ++x) {
    const ColumnRange span = geometry.columnsAt(scrollValue, x);
    const std::int64_t end = std::min<std::int64_t>(span.end, whole.width());
    // The span's end is first cut to the image width, so a span starting past the image, or an
    // empty one, leaves that column as GreyImage made it.
    if (span.first >= end) continue;  // beyond the spectrogram: white
    for (std::int32_t r = 0; r < whole.height(); ++r) {
      std::uint8_t level = 0;
      for (std::int64_t c = span.first; c < end; ++c) level = std::max(level, whole.pixel(static_cast<std::int32_t>(c), r));
      columns.setPixel(x, r, level);
    }
  }
  GreyImage view(width, height);
  composeView(columns, 0, view);
  return view;
}

}  // namespace spectrum::testing_support
