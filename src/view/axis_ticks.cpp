/*
 * Chooses tick steps and labels for the time and frequency axes. decimalTickStep picks a step of
 * 1, 2 or 5 times a power of ten; timeTickStep switches to clock-like steps above a second.
 * forEachMultiple lists the multiples of the step that fall in range, and decimalsFor decides how
 * many decimals a label needs. fixedText writes each number with the user's separator. The last
 * mark of each axis carries the unit.
 */
#include "view/axis_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "common/translation.h"

namespace spectrum {

namespace {

// Decimals that write every multiple of the step exactly (steps are 1, 2 or 5 times 10^k).
std::int32_t decimalsFor(double step) {
  std::int32_t decimals = 0;
  // Step 0.25 needs two decimals: 0.25 and 2.5 are not whole, 25 is. The count stops at 9.
  while (decimals < 9 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  return decimals;
}

// Multiples of step within [low, high], as whole numbers of steps, so that the marks do not drift.
template <class Emit>
void forEachMultiple(double low, double high, double step, Emit&& emit) {
  // A step that is zero, negative or NaN, or a reversed range, yields no marks.
  if (!(step > 0) || !(high >= low)) return;
  const double first = std::ceil(low / step - 1e-9);
  // The tolerance keeps a multiple that lies on an edge: 0.3 / 0.1 is 2.9999999999999996, whose
  // floor without it would drop the 0.3 mark.
  const double last = std::floor(high / step + 1e-9);
  // Each value is computed as i * step instead of a running sum, so rounding does not build up
  // from mark to mark.
  for (double i = first; i <= last; i += 1) emit(i * step);
}

}  // namespace

std::string fixedText(double value, std::int32_t decimals, std::string_view decimalSeparator) {
  // Values that would print as zeros with a minus sign become 0: -0.001 with 2 decimals prints
  // "0.00".
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result(text);
  if (const std::size_t dot = result.find('.'); dot != std::string::npos) result.replace(dot, 1, decimalSeparator);
  return result;
}

// least is the step that spans minimumSpacing pixels. The search starts at the power of ten at or
// below it and tries 1, 2 and 5 times each power in turn: 18.5 starts at 10, skips 10 and returns
// 20. The 1e-12 slack accepts a candidate equal to least despite rounding. A zero, NaN or infinite
// least gives 1.
double decimalTickStep(double unitsPerPixel, double minimumSpacing) {
  const double least = std::fabs(unitsPerPixel) * minimumSpacing;
  if (!(least > 0) || !std::isfinite(least)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(least)));
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (factor * power >= least * (1 - 1e-12)) return factor * power;
    }
    power *= 10;
  }
}

double timeTickStep(double secondsPerPixel, double minimumSpacing) {
  const double least = std::fabs(secondsPerPixel) * minimumSpacing;
  // When the marks can be a second or less apart, decimal steps are used, capped at 1 s. Above
  // that the table applies, so a least of 40 s gives 60. Beyond a day the step is whole days, so
  // 100000 s gives 172800.
  if (least <= 1) return std::min(decimalTickStep(secondsPerPixel, minimumSpacing), 1.0);
  static constexpr std::array<double, 17> kSteps{2,    5,    10,   15,    30,    60,    120,   300,  600,
                                                 900,  1800, 3600, 7200,  10800, 21600, 43200, 86400};
  for (const double step : kSteps) {
    if (step >= least) return step;
  }
  return std::ceil(least / 86400) * 86400;
}

std::vector<AxisTick> timeTicks(double firstSecond, double secondsPerPixel, std::int32_t pixels,
                                double minimumSpacing, bool clock, std::string_view decimalSeparator) {
  std::vector<AxisTick> ticks;
  if (pixels <= 0 || !(secondsPerPixel > 0)) return ticks;
  const double step = timeTickStep(secondsPerPixel, minimumSpacing);
  const std::int32_t decimals = step < 1 ? decimalsFor(step) : 0;
  const double lastSecond = firstSecond + secondsPerPixel * (pixels - 1);
  // Marks start at 0 s at the earliest, so a view that begins before the recording gets no
  // negative times.
  forEachMultiple(std::max(firstSecond, 0.0), lastSecond, step, [&](double t) {
    std::string label;
    if (clock) {
      // Whole seconds and their fraction apart, so that 59,5 s never shows as "0:00:60".
      const double scaled = std::round(t * std::pow(10.0, decimals));
      const auto units = static_cast<std::int64_t>(scaled);
      const auto unitPerSecond = static_cast<std::int64_t>(std::llround(std::pow(10.0, decimals)));
      const std::int64_t seconds = units / unitPerSecond;
      char text[64];
      std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                    static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
      label = text;
      if (decimals > 0) {
        // The fraction is padded with zeros to the decimals: 0.05 s with 2 decimals gives "05".
        std::snprintf(text, sizeof text, "%0*lld", decimals, static_cast<long long>(units % unitPerSecond));
        label += decimalSeparator;
        label += text;
      }
    } else {
      label = fixedText(t, decimals, decimalSeparator);
    }
    // The pixel is the mark's distance from firstSecond in pixels, and it may be fractional.
    ticks.push_back({(t - firstSecond) / secondsPerPixel, std::move(label)});
  });
  // Seconds are named once, on the last mark; h:mm:ss names itself.
  if (!clock && !ticks.empty()) ticks.back().label += translate("AxisTicks", " с");
  return ticks;
}

std::vector<AxisTick> frequencyTicks(double lowHz, double highHz, std::int32_t pixels, double minimumSpacing,
                                     std::string_view decimalSeparator) {
  std::vector<AxisTick> ticks;
  if (pixels <= 0 || !(highHz > lowHz)) return ticks;
  const double hzPerPixel = (highHz - lowHz) / pixels;
  const double step = decimalTickStep(hzPerPixel, minimumSpacing);
  // One unit for the whole axis: kHz once a mark reaches 1 kHz.
  const bool kilo = std::floor(highHz / step + 1e-9) * step >= 1000 - 1e-6;
  const double unit = kilo ? 1000 : 1;
  // Decimals come from the step in the chosen unit: a step of 100 Hz is 0.1 kHz, so labels get one
  // decimal, as in "1,0".
  const std::int32_t decimals = decimalsFor(step / unit);
  forEachMultiple(lowHz, highHz, step, [&](double f) {
    // The pixel is measured down from the top, so a mark at highHz sits at 0.
    ticks.push_back({(highHz - f) / hzPerPixel, fixedText(f / unit, decimals, decimalSeparator)});
  });
  // The marks run bottom to top; the top one names the unit.
  if (!ticks.empty()) ticks.back().label += translate("AxisTicks", kilo ? " кГц" : " Гц");
  return ticks;
}

}  // namespace spectrum
