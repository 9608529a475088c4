/*
 * Checks complexFFT, which transforms pointCount complex points stored as interleaved real and
 * imaginary doubles in place. The tests cover exact one- and two-point cases and inputs whose
 * transforms involve no rounding. They also compare random data against a long-double direct DFT
 * within a bound that grows with N, run an inverse-then-forward round trip, and check that
 * elements past the points and non-positive counts are left alone. The inverse direction divides
 * by N and the forward one does not.
 */
#include "analysis/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace spectrum {
namespace {

// Exact small cases: one point passes through, two points give sum and difference.
struct SmallCase {
  const char* name;
  std::int32_t pointCount;
  bool inverse;
  // Interleaved pairs: real part at even indices, imaginary at odd.
  TReal1DArray input;
  TReal1DArray expected;
};

class FftSmallCases : public testing::TestWithParam<SmallCase> {};

TEST_P(FftSmallCases, GiveExactValues) {
  TReal1DArray values = GetParam().input;
  complexFFT(values, GetParam().pointCount, GetParam().inverse);
  // Compared exactly, because one and two points need no rounding.
  EXPECT_EQ(values, GetParam().expected);
}

// TwoPointsInverse: points (1+2i) and (3+5i) give the sum (4, 7) and the difference (-2, -3), each
// halved to (2, 3.5) and (-1, -1.5). The forward case keeps them unhalved.
INSTANTIATE_TEST_SUITE_P(
    Table, FftSmallCases,
    testing::Values(SmallCase{"OnePointForward", 1, false, {3.5, -2.0}, {3.5, -2.0}},
                    SmallCase{"OnePointInverse", 1, true, {3.5, -2.0}, {3.5, -2.0}},
                    SmallCase{"TwoPointsForward", 2, false, {1.0, 2.0, 3.0, 5.0}, {4.0, 7.0, -2.0, -3.0}},
                    SmallCase{"TwoPointsInverse", 2, true, {1.0, 2.0, 3.0, 5.0}, {2.0, 3.5, -1.0, -1.5}}),
    testing_support::CaseName());

// Doubles from `from` up to `to` inclusive, so `from` must be positive. (1, 4096) gives 13 sizes.
std::vector<std::int32_t> powersOfTwo(std::int32_t from, std::int32_t to) {
  std::vector<std::int32_t> sizes;
  for (std::int32_t n = from; n <= to; n *= 2) sizes.push_back(n);
  return sizes;
}

std::string pointsName(std::int32_t n) { return "Points" + std::to_string(n); }

class FftInverseOfConstant : public testing::TestWithParam<std::int32_t> {};

// A constant is all in bin 0: every butterfly only doubles values or adds zeros, so nothing rounds.
TEST_P(FftInverseOfConstant, LandsExactlyInBinZero) {
  const std::int32_t n = GetParam();
  for (const double c : {1.0, -7.0, 32767.0, 0.1}) {
    TReal1DArray values(2 * static_cast<std::size_t>(n));
    // Only real parts are set; the imaginary parts stay zero from the vector's
    // value-initialisation.
    for (std::int32_t p = 0; p < n; ++p) values[2 * p] = c;
    complexFFT(values, n, true);
    for (std::int32_t k = 0; k < n; ++k) {
      // The N copies of c sum to N * c in bin 0, and the inverse's division by N gives c back.
      EXPECT_EQ(values[2 * k], k == 0 ? c : 0.0) << "c " << c << " bin " << k;
      EXPECT_EQ(values[2 * k + 1], 0.0) << "c " << c << " bin " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftInverseOfConstant, testing::ValuesIn(powersOfTwo(1, 4096)),
                         testing_support::caseNamesBy(pointsName));

class FftInverseOfAlternation : public testing::TestWithParam<std::int32_t> {};

TEST_P(FftInverseOfAlternation, LandsExactlyInTheMiddleBin) {
  const std::int32_t n = GetParam();
  for (const double c : {1.0, -5.0, 600.0, 0.3}) {
    TReal1DArray values(2 * static_cast<std::size_t>(n));
    // Alternating c, -c is the highest frequency, which the inverse puts in bin N / 2.
    for (std::int32_t p = 0; p < n; ++p) values[2 * p] = p % 2 == 0 ? c : -c;
    complexFFT(values, n, true);
    for (std::int32_t k = 0; k < n; ++k) {
      EXPECT_EQ(values[2 * k], k == n / 2 ? c : 0.0) << "c " << c << " bin " << k;
      EXPECT_EQ(values[2 * k + 1], 0.0) << "c " << c << " bin " << k;
    }
  }
}

// Starts at 2 because a single point has no alternation.
INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftInverseOfAlternation, testing::ValuesIn(powersOfTwo(2, 4096)),
                         testing_support::caseNamesBy(pointsName));

TReal1DArray randomPoints(std::int32_t n, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  TReal1DArray values(2 * static_cast<std::size_t>(n));
  // Real and imaginary parts are both uniform in [-1, 1).
  for (double& v : values) v = uniform(generator);
  return values;
}

// The transform in long double, term by term, with the kernel's angles reduced modulo N first.
std::vector<long double> directDft(const TReal1DArray& x, std::int32_t n, bool inverse) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double sign = inverse ? -1.0L : 1.0L;
  std::vector<long double> cosines(n), sines(n);
  for (std::int32_t m = 0; m < n; ++m) {
    // Only the N distinct angles are tabulated. The sign flips the sine for the inverse direction.
    cosines[m] = std::cos(2.0L * pi * m / n);
    sines[m] = sign * std::sin(2.0L * pi * m / n);
  }
  std::vector<long double> result(2 * static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    long double re = 0.0L, im = 0.0L;
    for (std::int64_t p = 0; p < n; ++p) {
      // Reducing p * k modulo N indexes the table and keeps every angle in [0, 2*pi).
      const std::int64_t m = (p * k) % n;
      re += x[2 * p] * cosines[m] - x[2 * p + 1] * sines[m];
      im += x[2 * p] * sines[m] + x[2 * p + 1] * cosines[m];
    }
    // Divides by N for the inverse, matching the small cases.
    result[2 * k] = inverse ? re / n : re;
    result[2 * k + 1] = inverse ? im / n : im;
  }
  return result;
}

long double relativeError(const TReal1DArray& values, const std::vector<long double>& reference) {
  long double difference = 0.0L, norm = 0.0L;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    difference += (values[i] - reference[i]) * (values[i] - reference[i]);
    norm += reference[i] * reference[i];
  }
  // Normwise: sqrt(sum of squared differences / sum of squared reference values).
  return std::sqrt(difference / norm);
}

// Bound on the normwise relative error ||X - X_exact|| / ||X_exact||. Each of the log2 N stages
// rounds a butterfly a few times (a few eps per stage), and the twiddle recurrence drifts from
// exp(i*k*theta) by about one rounding per step, up to N/2 - 1 steps in the last stage, so the
// twiddles can be off by roughly (N/2) * eps. Four eps per stage plus N/2 eps covers both with
// margin on random data while still failing for a wrong sign, order, or twiddle (errors of order 1).
double errorBound(std::int32_t n) {
  const double eps = std::numeric_limits<double>::epsilon();
  // Example: N = 4096 gives eps * (48 + 2048 + 4) = 2100 eps, about 4.7e-13. N = 1 gives 4.5 eps.
  return eps * (4.0 * std::log2(static_cast<double>(n)) + n / 2.0 + 4.0);
}

struct DirectionAndSize {
  bool inverse;
  std::int32_t pointCount;
};

class FftAgainstDirectDft : public testing::TestWithParam<DirectionAndSize> {};

TEST_P(FftAgainstDirectDft, AgreesWithinTheBound) {
  const auto [inverse, n] = GetParam();
  // Seeding with n gives each size its own data.
  const TReal1DArray input = randomPoints(n, 20240u + static_cast<std::uint32_t>(n));
  TReal1DArray values = input;
  complexFFT(values, n, inverse);
  EXPECT_LE(relativeError(values, directDft(input, n, inverse)), errorBound(n));
}

std::vector<DirectionAndSize> everyDirectionAndSize() {
  std::vector<DirectionAndSize> cases;
  for (const bool inverse : {false, true})
    for (const std::int32_t n : powersOfTwo(1, 4096)) cases.push_back({inverse, n});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftAgainstDirectDft, testing::ValuesIn(everyDirectionAndSize()),
                         testing_support::caseNamesBy([](const DirectionAndSize& c) {
                           return (c.inverse ? "Inverse" : "Forward") + std::to_string(c.pointCount);
                         }));

TEST(FftRoundTrip, InverseThenForwardGivesThePointsBack) {
  for (const std::int32_t n : powersOfTwo(1, 4096)) {
    const TReal1DArray input = randomPoints(n, 7u);
    TReal1DArray values = input;
    complexFFT(values, n, true);
    complexFFT(values, n, false);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Absolute tolerance is enough because the inputs lie in [-1, 1). It is doubled because the
      // errors of two transforms add up.
      ASSERT_NEAR(values[i], input[i], 2.0 * errorBound(n)) << "N " << n << " element " << i;
    }
  }
}

TEST(FftBounds, ElementsPastTheLastPointAreUntouched) {
  const double sentinel = 12345.678;
  for (const bool inverse : {false, true}) {
    for (const std::int32_t n : {1, 2, 64, 4096}) {
      TReal1DArray values = randomPoints(n, 3u);
      // Five sentinels follow the 2N elements the transform may touch.
      values.resize(values.size() + 5, sentinel);
      complexFFT(values, n, inverse);
      for (std::size_t i = 2 * static_cast<std::size_t>(n); i < values.size(); ++i) {
        EXPECT_EQ(values[i], sentinel) << "N " << n << " element " << i;
      }
    }
  }
}

TEST(FftBounds, NoPointsLeavesTheArrayAlone) {
  const TReal1DArray input = {1.5, -2.0, 3.0, 4.25};
  for (const bool inverse : {false, true}) {
    // Zero and negative counts, down to the int32 minimum, must change neither a filled array nor
    // an empty one.
    for (const std::int32_t n : {0, -1, -64, std::numeric_limits<std::int32_t>::min()}) {
      TReal1DArray values = input;
      complexFFT(values, n, inverse);
      EXPECT_EQ(values, input) << "pointCount " << n;
      TReal1DArray empty;
      complexFFT(empty, n, inverse);
      EXPECT_TRUE(empty.empty());
    }
  }
}

}  // namespace
}  // namespace spectrum
