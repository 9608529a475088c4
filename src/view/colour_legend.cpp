/*
 * Maps the rows of the colour legend's strip to levels and places labelled marks beside it, in
 * decibels or in plain magnitude. Row 0 at the top stands for the highest level, and the last row
 * stands for zero.
 */
#include "view/colour_legend.h"

#include <cmath>

#include "common/translation.h"

namespace spectrum {

namespace {

constexpr const char* kMinus = "−";  // U+2212, as the readouts write a negative number

// Decimals that write every multiple of the step exactly (steps are 1, 2 or 5 times 10^k).
std::int32_t decimalsOf(double step) {
  std::int32_t decimals = 0;
  while (decimals < 9 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  return decimals;
}

}  // namespace

std::uint8_t legendLevelAt(std::int32_t y, std::int32_t pixels) {
  if (pixels <= 1) return 255;
  // With pixels 5, row 2 gives 127.5, which rounds to 128. A strip of one pixel or less is all
  // 255.
  return static_cast<std::uint8_t>(std::lround(255.0 * (pixels - 1 - y) / (pixels - 1)));
}

std::vector<AxisTick> legendTicks(const LevelMapping& levels, std::int32_t pixels, double minimumSpacing,
                                  std::string_view decimalSeparator) {
  std::vector<AxisTick> ticks;
  if (pixels <= 1) return ticks;
  const double span = pixels - 1;
  if (levels.scale == LevelScale::kDecibel) {
    const double floorDb = levels.floorDb;
    // Marks run from 0 dB at the top down to floorDb at the bottom. Each label is written as a
    // positive number, and a U+2212 sign goes before every mark except 0.
    const double step = decimalTickStep(-floorDb / span, minimumSpacing);
    for (double i = 0; i * step <= -floorDb + 1e-9; i += 1) {
      const double db = -i * step;
      const std::string number = fixedText(-db, decimalsOf(step), decimalSeparator);
      ticks.push_back({db / floorDb * span, db == 0 ? number : kMinus + number});
    }
    return ticks;
  }
  // The top row stands for 510 / gain, so a gain of 2 puts 255 at the top and 0 at the bottom.
  const double top = 510.0 / levels.gain;
  const double step = decimalTickStep(top / span, minimumSpacing);
  for (double i = 0; i * step <= top + 1e-9; i += 1) {
    const double magnitude = i * step;
    ticks.push_back({(1 - magnitude / top) * span, fixedText(magnitude, decimalsOf(step), decimalSeparator)});
  }
  return ticks;
}

std::string legendUnit(const LevelMapping& levels) {
  return levels.scale == LevelScale::kDecibel ? translate("AxisTicks", "дБ") : std::string("|X|");
}

}  // namespace spectrum
