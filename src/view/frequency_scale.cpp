/*
 * Lays the view's height out on a linear, log10 or mel scale of Hz. scaleEnds fixes the
 * frequencies at the bottom and top, and frequencyAtHeight and heightOfFrequency interpolate
 * between them on the scale. scaleRows turns each view row into the run of bins it shows,
 * zoomedBandOnScale zooms on the scale, and scaledFrequencyTicks places labelled marks. The log
 * scale starts at one bin width rather than 0, as log10 of 0 is not finite.
 */
#include "view/frequency_scale.h"

#include <algorithm>
#include <cmath>

#include "common/translation.h"

namespace spectrum {

namespace {

// The bin nearest a frequency, among the bins the spectrogram shows (1 .. N/2).
std::int32_t nearestShownBin(double hz, std::int32_t sampleRate, std::int32_t fftSize) {
  // Rounds hz × N / rate to the nearest bin number and clamps it into the shown bins; its only
  // caller passes a positive rate.
  const double bin = std::nearbyint(hz * fftSize / sampleRate);
  return static_cast<std::int32_t>(std::clamp(bin, 1.0, static_cast<double>(fftSize / 2)));
}

// The decimals that write a value exactly, up to three.
std::int32_t decimalsOf(double value) {
  std::int32_t decimals = 0;
  // Stops at the first power of ten that makes the value whole within 1e-6: 2.5 gives 1, 0.125
  // gives 3, and a third stops at the cap of 3.
  while (decimals < 3 && std::fabs(value * std::pow(10.0, decimals) - std::round(value * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  return decimals;
}

// The tolerance counts a value a hair below 1000, left by floating arithmetic, as kilohertz.
bool inKilohertz(double hz) { return hz >= 1000 - 1e-6; }

// A mark's number, in Hz below 1 kHz and in kHz from there.
std::string frequencyNumber(double hz, std::string_view decimalSeparator) {
  if (!inKilohertz(hz)) return fixedText(hz, decimalsOf(hz), decimalSeparator);
  return fixedText(hz / 1000, decimalsOf(hz / 1000), decimalSeparator);
}

}  // namespace

// A value outside the three named cases falls through to "linear" as well.
std::string_view frequencyScaleName(FrequencyScale scale) {
  switch (scale) {
    case FrequencyScale::kLog:
      return "log";
    case FrequencyScale::kMel:
      return "mel";
    case FrequencyScale::kLinear:
      break;
  }
  return "linear";
}

// The match is exact and case-sensitive against the three names; an unknown name gives nothing.
std::optional<FrequencyScale> frequencyScaleNamed(std::string_view name) {
  for (const FrequencyScale scale : kFrequencyScales) {
    if (frequencyScaleName(scale) == name) return scale;
  }
  return std::nullopt;
}

// On the log scale, 0 Hz maps to minus infinity; scaleEnds and zoomedBandOnScale keep log
// frequencies above 0 to stay clear of it.
double toScale(FrequencyScale scale, double hz) {
  switch (scale) {
    case FrequencyScale::kLog:
      return std::log10(hz);
    case FrequencyScale::kMel:
      return 2595 * std::log10(1 + hz / 700);
    case FrequencyScale::kLinear:
      break;
  }
  return hz;
}

double fromScale(FrequencyScale scale, double value) {
  switch (scale) {
    case FrequencyScale::kLog:
      return std::pow(10.0, value);
    case FrequencyScale::kMel:
      return 700 * (std::pow(10.0, value / 2595) - 1);
    case FrequencyScale::kLinear:
      break;
  }
  return value;
}

// With rate 8000 and N 256, one bin is 31.25 Hz, so the whole log range runs from 31.25 to 4000 Hz
// and the whole mel range from 0 to 4000. A band's top is cut at Nyquist, and a band left empty
// after cutting falls back to the whole range. An FFT size of 0 takes 1 Hz as a bin.
FrequencyBand scaleEnds(FrequencyScale scale, const FrequencyBand& band, std::int32_t sampleRate, std::int32_t fftSize) {
  const double nyquist = sampleRate / 2.0;
  const double oneBin = fftSize > 0 ? static_cast<double>(sampleRate) / fftSize : 1;
  const double bottom = scale == FrequencyScale::kLog ? oneBin : 0;
  if (band.whole()) return {bottom, nyquist};
  FrequencyBand ends{band.lowHz, std::min(band.highHz, nyquist)};
  if (scale == FrequencyScale::kLog && !(ends.lowHz > 0)) ends.lowHz = oneBin;
  if (!(ends.highHz > ends.lowHz)) return {bottom, nyquist};
  return ends;
}

double frequencyAtHeight(FrequencyScale scale, const FrequencyBand& ends, double height) {
  const double low = toScale(scale, ends.lowHz);
  const double high = toScale(scale, ends.highHz);
  return fromScale(scale, low + (high - low) * height);
}

double heightOfFrequency(FrequencyScale scale, const FrequencyBand& ends, double hz) {
  const double low = toScale(scale, ends.lowHz);
  const double high = toScale(scale, ends.highHz);
  return (toScale(scale, hz) - low) / (high - low);
}

std::vector<ViewComposer::RowBand> scaleRows(FrequencyScale scale, const FrequencyBand& ends, std::int32_t sampleRate,
                                             std::int32_t fftSize, std::int32_t viewHeight) {
  std::vector<ViewComposer::RowBand> rows;
  const std::int32_t bins = fftSize / 2;
  // Empty for no height, fewer than two FFT points, or no rate.
  if (viewHeight <= 0 || bins <= 0 || sampleRate <= 0) return rows;
  rows.reserve(static_cast<std::size_t>(viewHeight));
  const double low = toScale(scale, ends.lowHz);
  const double high = toScale(scale, ends.highHz);
  const double binsPerHz = static_cast<double>(fftSize) / sampleRate;
  for (std::int32_t y = 0; y < viewHeight; ++y) {
    // Row y takes the (H - 1 - y)th of H equal spans counted from the bottom; with H 4, row 0
    // spans the top quarter of the scale.
    const double spanLow = low + (high - low) * (viewHeight - 1 - y) / viewHeight;
    const double spanHigh = low + (high - low) * static_cast<double>(viewHeight - y) / viewHeight;
    // Bin k lies in the span when its centre does: from <= k rate / N < to (<= to on the top row).
    const double from = fromScale(scale, spanLow) * binsPerHz;
    const double to = fromScale(scale, spanHigh) * binsPerHz;
    // A centre on an edge, as the band's own edges are, stays on it through the rounding of the
    // logarithms.
    constexpr double kEdge = 1e-9;
    double first = std::ceil(from - kEdge);
    // Only the top row keeps its upper edge. For to = 5 exactly, an inner row ends at bin 4,
    // leaving bin 5 to the row above, while the top row keeps bin 5.
    double last = y == 0 ? std::floor(to + kEdge) : std::ceil(to - kEdge) - 1;
    first = std::max(first, 1.0);
    last = std::min(last, static_cast<double>(bins));
    // A span narrower than the gap between bin centres holds none, so at the low end of a log
    // scale several view rows can show the same nearest bin.
    if (last < first) {
      const std::int32_t bin = nearestShownBin(fromScale(scale, (spanLow + spanHigh) / 2), sampleRate, fftSize);
      rows.push_back({bins - bin, 1});
    } else {
      const auto lastBin = static_cast<std::int32_t>(last);
      // The run starts at the row of its highest bin: bins 3 to 5 of 8 give {3, 3}.
      rows.push_back({bins - lastBin, lastBin - static_cast<std::int32_t>(first) + 1});
    }
  }
  return rows;
}

FrequencyBand zoomedBandOnScale(FrequencyScale scale, const FrequencyBand& ends, double pointerHz, double factor,
                                std::int32_t sampleRate, std::int32_t fftSize, double minimumWidth) {
  const FrequencyBand whole = scaleEnds(scale, {}, sampleRate, fftSize);
  const double wholeLow = toScale(scale, whole.lowHz);
  const double wholeHigh = toScale(scale, whole.highHz);
  const double low = toScale(scale, ends.lowHz);
  const double high = toScale(scale, ends.highHz);
  // The pointer is raised to the scale's bottom before toScale, so 0 Hz on the log scale stays
  // finite, and is then held within the current ends.
  const double pointer = std::clamp(toScale(scale, std::max(pointerHz, whole.lowHz)), low, high);
  const double oldWidth = high - low;
  const double width = std::min(oldWidth * factor, wholeHigh - wholeLow);
  // Widening to or past the whole scale gives the empty band, which stands for the whole range.
  if (width >= wholeHigh - wholeLow) return {};
  const double share = oldWidth > 0 ? (pointer - low) / oldWidth : 0.5;
  // The new low end keeps the pointer's share of the width below it and is held inside the whole
  // scale.
  const double newLow = std::clamp(pointer - share * width, wholeLow, wholeHigh - width);
  FrequencyBand band{fromScale(scale, newLow), fromScale(scale, newLow + width)};
  // The least width is checked in Hz after the scale's width is turned back into frequencies, as
  // an equal step on the scale spans fewer Hz at the bottom.
  if (band.highHz - band.lowHz < minimumWidth) {
    // Too narrow in Hz: the band keeps its least width about the pointer's frequency.
    const double pointerFrequency = fromScale(scale, pointer);
    band.lowHz = std::clamp(pointerFrequency - minimumWidth / 2, whole.lowHz, whole.highHz - minimumWidth);
    band.highHz = band.lowHz + minimumWidth;
  }
  if (scale == FrequencyScale::kMel && band.lowHz < 0) band.lowHz = 0;
  return band;
}

std::vector<AxisTick> scaledFrequencyTicks(FrequencyScale scale, const FrequencyBand& ends, std::int32_t pixels,
                                           double minimumSpacing, std::string_view decimalSeparator) {
  if (scale == FrequencyScale::kLinear) {
    return frequencyTicks(ends.lowHz, ends.highHz, pixels, minimumSpacing, decimalSeparator);
  }
  std::vector<AxisTick> ticks;
  // Empty for no height, an empty band, or a log band starting at or below 0.
  if (pixels <= 0 || !(ends.highHz > ends.lowHz) || (scale == FrequencyScale::kLog && !(ends.lowHz > 0))) return ticks;
  // Pixels count from the top: height 1 is pixel 0, and height 0 is pixel `pixels`.
  const auto pixelOf = [&](double hz) { return (1 - heightOfFrequency(scale, ends, hz)) * pixels; };
  double lastPixel = HUGE_VAL;  // of the last mark, counted from the top; marks go up from the bottom
  std::vector<double> marked;   // the marks' frequencies, bottom to top
  const auto emit = [&](double hz) {
    const double pixel = pixelOf(hz);
    // Starting lastPixel at HUGE_VAL lets the first candidate through. Later ones closer than
    // minimumSpacing to the last mark taken are dropped, since marks go up and their pixels go
    // down.
    if (lastPixel - pixel < minimumSpacing) return;
    ticks.push_back({pixel, frequencyNumber(hz, decimalSeparator)});
    marked.push_back(hz);
    lastPixel = pixel;
  };
  if (scale == FrequencyScale::kLog) {
    // Decades start from the one holding the low end. A low end of 31.25 Hz starts at 10 and tries
    // 10, 20, 50, 100 and so on, keeping those within the ends with a relative slack of 1e-9; 50
    // is the first kept.
    for (double power = std::pow(10.0, std::floor(std::log10(ends.lowHz))); power <= ends.highHz; power *= 10) {
      for (const double factor : {1.0, 2.0, 5.0}) {
        // Rounding to millionths removes the drift of the repeated power *= 10, so a mark is
        // exactly 1000 rather than a near value.
        const double hz = std::round(factor * power * 1e6) / 1e6;
        if (hz >= ends.lowHz * (1 - 1e-9) && hz <= ends.highHz * (1 + 1e-9)) emit(hz);
      }
    }
  } else {
    // Upwards from the bottom: the next mark is the first round frequency (a multiple of the
    // step the scale has there) at least minimumSpacing pixels above the last.
    double hz = ends.lowHz;
    while (hz <= ends.highHz * (1 + 1e-9)) {
      // The Hz one pixel above hz, the scale's local density, with the height capped at the top.
      // decimalTickStep turns this density into a round step for minimumSpacing pixels.
      const double hzPerPixel =
          frequencyAtHeight(scale, ends, std::min(1.0, heightOfFrequency(scale, ends, hz) + 1.0 / pixels)) - hz;
      const double step = decimalTickStep(std::max(hzPerPixel, 1e-9), minimumSpacing);
      // The first multiple of the step at or above hz; the 1e-9 slack keeps a multiple that hz has
      // already reached.
      double next = std::ceil(hz / step - 1e-9) * step;
      // After the first mark, later multiples are tried until one lies far enough above the last
      // mark or passes the top.
      if (!ticks.empty()) {
        while (lastPixel - pixelOf(next) < minimumSpacing && next <= ends.highHz) next += step;
      }
      if (next > ends.highHz * (1 + 1e-9)) break;
      emit(next);
      // The next search starts one step above the mark just made.
      hz = next + step;
    }
  }
  // Each unit is named once, on the highest mark counted in it: "20, 50 … 500 Гц, 1, 2 … 20 кГц".
  for (std::size_t m = 0; m < ticks.size(); ++m) {
    // marked runs alongside ticks, so marked[m] is the frequency of ticks[m].
    const bool kilo = inKilohertz(marked[m]);
    if (m + 1 == ticks.size() || inKilohertz(marked[m + 1]) != kilo) {
      ticks[m].label += translate("AxisTicks", kilo ? " кГц" : " Гц");
    }
  }
  return ticks;
}

}  // namespace spectrum
