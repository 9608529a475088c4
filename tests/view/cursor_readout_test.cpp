/*
 * Checks the cursor readout. Each case gives a cursor position with the signal and view state, and
 * expects the exact time and frequency texts, captions included, for a given decimal separator.
 */
#include "view/cursor_readout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"

namespace spectrum {
namespace {

struct ReadoutCase {
  const char* name;
  ReadoutInput input;  // x, y, sampleCount, sampleRate, fftSize, firstColumn, shiftIndex, viewHeight
  const char* separator;
  const char* time;
  const char* frequency;
};

// Any nonzero count serves here: column 100 at 512 samples a column and 44100 Hz lies past sample
// 1000 and is still read out.
constexpr std::int32_t kLoaded = 1000;

// Frequency is rate / 2 * (height - y) / height, so y 399 of 400 at 44100 Hz is 55.125, shown as
// 55, and y 600 is -11025. Time is (firstColumn + x) * fftSize / 2^shiftIndex / rate, so 100 * 512
// / 44100 gives 1.161 s. Both round half to even. Time keeps at most three decimals and drops
// trailing zeros: -0.320 is written "-0,32".
const ReadoutCase kReadoutCases[] = {
    {"no signal: captions alone", {10, 10, 0, 44100, 512, 0, 0, 400}, ",", "Время: ", "Частота: "},
    {"top row is half the rate", {0, 0, kLoaded, 44100, 512, 0, 0, 400}, ",", "Время: 0 c", "Частота: 22050 Гц"},
    {"middle row", {0, 200, kLoaded, 44100, 512, 0, 0, 400}, ",", "Время: 0 c", "Частота: 11025 Гц"},
    {"bottom row 55.125 Hz", {0, 399, kLoaded, 44100, 512, 0, 0, 400}, ",", "Время: 0 c", "Частота: 55 Гц"},
    {"frequency half 500.5 to even", {0, 0, kLoaded, 1001, 512, 0, 0, 400}, ",", "Время: 0 c", "Частота: 500 Гц"},
    {"frequency half 501.5 to even", {0, 0, kLoaded, 1003, 512, 0, 0, 400}, ",", "Время: 0 c", "Частота: 502 Гц"},
    {"time half 62.5 ms to even", {1, 0, kLoaded, 1024, 64, 0, 0, 400}, ",", "Время: 0,062 c", "Частота: 512 Гц"},
    {"time half 187.5 ms to even", {3, 0, kLoaded, 1024, 64, 0, 0, 400}, ",", "Время: 0,188 c", "Частота: 512 Гц"},
    // The stored t lies just above 0.0025; rounding t * 1000 to a double first would give 2.5 -> 2.
    {"exact product of t and 1000", {1, 0, kLoaded, 25600, 64, 0, 0, 400}, ",", "Время: 0,003 c",
     "Частота: 12800 Гц"},
    {"column 100 at position 0", {100, 0, kLoaded, 44100, 512, 0, 0, 400}, ",", "Время: 1,161 c",
     "Частота: 22050 Гц"},
    {"column 100 at position 60", {40, 0, kLoaded, 44100, 512, 60, 0, 400}, ",", "Время: 1,161 c",
     "Частота: 22050 Гц"},
    {"point separator", {40, 0, kLoaded, 44100, 512, 60, 0, 400}, ".", "Время: 1.161 c", "Частота: 22050 Гц"},
    {"quarter shift", {10, 0, kLoaded, 48000, 1024, 0, 2, 400}, ",", "Время: 0,053 c", "Частота: 24000 Гц"},
    {"whole seconds without separator", {125, 0, kLoaded, 8000, 512, 0, 0, 400}, ",", "Время: 8 c",
     "Частота: 4000 Гц"},
    {"left of the box is negative time", {-5, 0, kLoaded, 8000, 512, 0, 0, 400}, ",", "Время: -0,32 c",
     "Частота: 4000 Гц"},
    {"below the box is negative frequency", {0, 600, kLoaded, 44100, 512, 0, 0, 400}, ",", "Время: 0 c",
     "Частота: -11025 Гц"},
    // No item selected: the divisor is 0.5, twice the 187.5 ms of shift "Размер".
    {"no shift item doubles the time", {3, 0, kLoaded, 1024, 64, 0, -1, 400}, ",", "Время: 0,375 c",
     "Частота: 512 Гц"},
    // Column 2 000 000 of an hour at 48 kHz, 4096 points, shift /64: 2 000 000 * 4096 > 2^31.
    {"product past 32 bits", {1000, 0, kLoaded, 48000, 4096, 1999000, 6, 400}, ",", "Время: 2666,667 c",
     "Частота: 24000 Гц"},
    // Column 3 000 000 000 (past the 32-bit range) at 48 kHz, 4096 points, shift /64.
    {"column past 32 bits", {0, 0, kLoaded, 48000, 4096, 3'000'000'000, 6, 400}, ",", "Время: 4000000 c",
     "Частота: 24000 Гц"},
    {"zero rate: time has no value", {100, 0, kLoaded, 0, 512, 0, 0, 400}, ",", "Время: ", "Частота: 0 Гц"},
    {"negative rate", {125, 0, kLoaded, -8000, 512, 0, 0, 400}, ",", "Время: -8 c", "Частота: -4000 Гц"},
    {"zero height: frequency has no value", {125, 0, kLoaded, 8000, 512, 0, 0, 0}, ",", "Время: 8 c",
     "Частота: "},
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }

class CursorReadout : public testing::TestWithParam<ReadoutCase> {};

TEST_P(CursorReadout, WritesTimeAndFrequency) {
  const ReadoutCase& c = GetParam();
  // Both texts come back together. A value that cannot be worked out, because of no samples, a
  // zero rate or a zero height, leaves only its caption.
  const ReadoutTexts texts = cursorReadout(c.input, c.separator);
  EXPECT_EQ(texts.time, c.time);
  EXPECT_EQ(texts.frequency, c.frequency);
}

// One test runs for each row of kReadoutCases.
INSTANTIATE_TEST_SUITE_P(EdgeCases, CursorReadout, testing::ValuesIn(kReadoutCases),
                         testing_support::CaseName());

}  // namespace
}  // namespace spectrum
