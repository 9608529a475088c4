/*
 * Turns a build request or typed settings into the store's analysis state. resolveSettings parses
 * and checks the request, and isCurrent compares it with the last build. makeFFT records the new
 * FFT size, shift divisor and window, resizes the FFT buffer, counts the columns and allocates a
 * new view image. Every check comes before the store is touched, so only the view allocation can
 * fail after it. rebuildPending runs the same resolution and comparison without changing anything.
 */
#include "analysis/spectrogram_builder.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/analysis_choices.h"
#include "common/app_error.h"
#include "common/str_to_int.h"

namespace spectrum {

namespace {

// A positive value with one bit set: 64 & 63 is 0, while 96 & 95 is 64.
bool isPowerOfTwo(std::int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// Only the sizes the window offers get through: anything else would mean a frame loop the rest of
// the program was never meant to see (a hop of 0, a height of 0, or images beyond any use).
bool isSelectableFftSize(std::int32_t n) { return isChoosableFftSize(n); }

bool isSelectableShiftDivisor(std::int32_t d) {
  // Accepts a power of two from 1 up to the divisor of the last shift index.
  return d >= 1 && d <= shiftDivisorForIndex(kLastShiftIndex) && isPowerOfTwo(d);
}

bool fitsLimit(std::int64_t width, std::int64_t height, std::uint64_t pixelLimit) {
  // Both sizes are non-negative here, so the unsigned product of any two 32-bit sizes is exact:
  // 1920 x 1080 gives 2,073,600 pixels.
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= pixelLimit;
}

std::int32_t nonNegative(std::int32_t value) { return std::max<std::int32_t>(value, 0); }

struct BuildSettings {
  std::int32_t fftSize;
  std::int32_t shiftDivisor;
  WindowFunction window;
  std::int32_t viewWidth;
  std::int32_t viewHeight;
};

// The settings a request asks for; throws before anything changes when the FFT size is unusable.
BuildSettings resolveSettings(const SignalStore& store, const BuildRequest& request) {
  // StrToInt throws for text that is not an integer, so this check and the size check both fail
  // before any state changes.
  const std::int32_t n = StrToInt(request.fftSizeText);
  if (!isSelectableFftSize(n)) throw AppError("Invalid FFT size");
  std::int32_t d = shiftDivisorForIndex(request.shiftIndex);
  // An index outside the list gives 0. The store's divisor is then kept if it is selectable, and 1
  // is used otherwise.
  if (d == 0) d = isSelectableShiftDivisor(store.shiftDivisor) ? store.shiftDivisor : 1;
  return {n, d, request.window, std::max<std::int32_t>(request.viewWidth, 0),
          std::max<std::int32_t>(request.viewHeight, 0)};
}

bool isCurrent(const SignalStore& store, const BuildSettings& settings) {
  // The view size is part of the match, so resizing the view alone rebuilds. After a failed
  // allocation, the emptied view no longer matches a non-empty size.
  return settings.fftSize == store.fftSize && settings.shiftDivisor == store.shiftDivisor &&
         settings.window == store.window && store.viewImage.height() == settings.viewHeight && store.viewImage.width() == settings.viewWidth;
}

}  // namespace

bool rebuildPending(const SignalStore& store, const BuildRequest& request) noexcept {
  try {
    return !isCurrent(store, resolveSettings(store, request));
  } catch (...) {
    return false;
  }
}

std::int32_t shiftDivisorForIndex(std::int32_t shiftIndex) {
  if (shiftIndex < 0 || shiftIndex > kLastShiftIndex) return 0;
  // 2^(k+1) / 2 is 2^k: k = 3 gives 16 / 2 = 8.
  return static_cast<std::int32_t>(std::nearbyint(std::pow(2.0, shiftIndex + 1) / 2.0));
}

bool selectableSettings(const AnalysisSettings& settings) {
  return isSelectableFftSize(settings.fftSize) && isSelectableShiftDivisor(settings.shiftDivisor);
}

AnalysisSettings analysisSettingsOf(const SignalStore& store) {
  return {store.fftSize, store.shiftDivisor, store.window};
}

SignalSpan signalSpanOf(const SignalStore& store) {
  if (!store.samples) return {};
  // The count is clamped to what the source holds, so a negative or too large sampleCount never
  // reaches past the samples.
  return {store.samples, std::clamp<std::int64_t>(store.sampleCount, 0, store.samples->count())};
}

bool makeFFT(SignalStore& store, const BuildRequest& request, std::uint64_t pixelLimit) {
  const BuildSettings settings = resolveSettings(store, request);
  return makeFFT(store, AnalysisSettings{settings.fftSize, settings.shiftDivisor, settings.window}, settings.viewWidth,
                 settings.viewHeight, pixelLimit);
}

bool makeFFT(SignalStore& store, const AnalysisSettings& analysis, std::int32_t viewWidth, std::int32_t viewHeight,
             std::uint64_t pixelLimit) {
  // The typed path is checked here, since its settings do not pass through resolveSettings.
  if (!selectableSettings(analysis)) throw AppError("Invalid FFT size");
  const BuildSettings settings{analysis.fftSize, analysis.shiftDivisor, analysis.window, nonNegative(viewWidth),
                               nonNegative(viewHeight)};
  if (isCurrent(store, settings)) return false;

  // The settings are stored before any allocation, so after a failure they keep the new values.
  store.fftSize = settings.fftSize;
  store.shiftDivisor = settings.shiftDivisor;
  store.window = settings.window;
  try {
    store.fftData.resize(2 * static_cast<std::size_t>(settings.fftSize));
    // The column count uses the new settings and the clamped signal length.
    store.columnCount = spectrogramFrameCount(signalSpanOf(store).count, analysis);
    // The old view goes first, so that its memory is free for the new one.
    store.viewImage = GreyImage();
    // An oversize view is thrown as bad_alloc so that it takes the same handler as a refused
    // allocation.
    if (!fitsLimit(settings.viewWidth, settings.viewHeight, pixelLimit)) throw std::bad_alloc();
    store.viewImage = GreyImage(settings.viewWidth, settings.viewHeight);
  } catch (const std::bad_alloc&) {
    // Reset again because the failure may come from the new GreyImage after the old one was freed.
    store.viewImage = GreyImage();
    throw AppError("Out of system resources");
  }
  return true;
}

}  // namespace spectrum
