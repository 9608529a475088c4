#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spectrum {

// One labelled mark on an axis, at a pixel offset along it (from the left, or from the top).
struct AxisTick {
  double pixel = 0;
  std::string label;
  bool operator==(const AxisTick&) const = default;
};

// The smallest step of the sequence 1, 2, 5, 10, 20, 50 ... (times any power of ten) that puts
// marks at least minimumSpacing pixels apart.
double decimalTickStep(double unitsPerPixel, double minimumSpacing);

// The smallest step for times that puts marks at least minimumSpacing pixels apart: decimal steps
// below a second, then 1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1, 2, 3, 6, 12, 24 h and
// whole days after.
double timeTickStep(double secondsPerPixel, double minimumSpacing);

// Marks along a time axis of the given length whose pixel 0 is at firstSecond. Labels are seconds
// with as many decimals as the step needs ("12", "1,5", "0,25"), the last one naming the unit
// ("14 с"), or h:mm:ss when clock is set (long recordings), with the decimals of the second after
// it when the step is below a second.
std::vector<AxisTick> timeTicks(double firstSecond, double secondsPerPixel, std::int32_t pixels,
                                double minimumSpacing, bool clock, std::string_view decimalSeparator);

// Marks along a frequency axis of the given height whose top is highHz and bottom lowHz, listed
// bottom to top. Labels are plain numbers with the decimals the step needs, in kHz when the top
// mark reaches 1 kHz ("0,5", "1,0", "1,5 кГц"), else in Hz; the top mark names the unit.
std::vector<AxisTick> frequencyTicks(double lowHz, double highHz, std::int32_t pixels, double minimumSpacing,
                                     std::string_view decimalSeparator);

// Fixed-point text of a value with the given decimals and separator: (1.25, 2, ",") -> "1,25".
std::string fixedText(double value, std::int32_t decimals, std::string_view decimalSeparator);

}  // namespace spectrum
