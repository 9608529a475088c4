/*
 * Tests makeFFT, which parses the FFT size text, picks the hop divisor, records the analysis in
 * the store and recreates a white view image, returning whether anything was rebuilt. Grey levels
 * of single frames are checked against hand-worked magnitudes, and image widths and column counts
 * across many sizes. Frame placement and batched painting are compared with a column-by-column
 * transform. Also covered: reuse when nothing changes, rejection of bad size text with the store
 * untouched, and the pixel limit that throws when the view is too large. A last test checks that
 * the lane painter reports progress only on the caller's thread.
 */
#include "analysis/spectrogram_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/fft.h"
#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_lanes.h"
#include "common/app_error.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "support/store_differences.h"

namespace spectrum {
namespace {

using testing_support::storeDifferences;
using testing_support::putSamples;

// Columns with no frame keep this level, which is how the tests tell written columns from
// untouched ones.
constexpr std::uint8_t kWhite = GreyImage::kWhite;

// The sample rate is set after putSamples, so every store built here has the same rate whatever
// putSamples leaves.
SignalStore storeWith(std::vector<std::int16_t> samples) {
  SignalStore store;
  putSamples(store, std::move(samples));
  store.sampleRate = 48000;
  return store;
}

// Alternating ±amplitude puts all of a frame's energy in the highest bin, N / 2, which the builder
// shows in row 0; a full frame gives a level of amplitude / 2.
std::vector<std::int16_t> alternating(std::int32_t count, std::int16_t amplitude) {
  std::vector<std::int16_t> samples(count);
  for (std::int32_t p = 0; p < count; ++p) samples[p] = static_cast<std::int16_t>(p % 2 == 0 ? amplitude : -amplitude);
  return samples;
}

// 64 whole cycles in 512 samples land exactly on bin 64, shown in row 256 − 64 = 192, with a level
// of 400 / 4 = 100.
std::vector<std::int16_t> cosine400AtBin64() {
  const double pi = 3.14159265358979323846;
  std::vector<std::int16_t> samples(512);
  for (std::int32_t p = 0; p < 512; ++p)
    samples[p] = static_cast<std::int16_t>(std::nearbyint(400.0 * std::cos(2.0 * pi * 64.0 * p / 512.0)));
  return samples;
}

// Defaults are FFT size 512, shift item 0 (divisor 1) and a 40 by 30 view; the window is left to
// BuildRequest's default.
BuildRequest request(std::string fftSizeText = "512", std::int32_t shiftIndex = 0, std::int32_t viewWidth = 40,
                     std::int32_t viewHeight = 30) {
  return BuildRequest{std::move(fftSizeText), shiftIndex, viewWidth, viewHeight};
}

// Reads column x top to bottom, so element y is row y.
std::vector<std::uint8_t> column(const GreyImage& image, std::int32_t x) {
  std::vector<std::uint8_t> levels;
  for (std::int32_t y = 0; y < image.height(); ++y) levels.push_back(image.pixel(x, y));
  return levels;
}

// The whole image of the store's last build, as the fast whole-image path computes it.
GreyImage spectrogramOf(const SignalStore& store) {
  return wholeSpectrogram(signalSpanOf(store), analysisSettingsOf(store));
}

bool allWhite(const GreyImage& image) {
  for (std::int32_t y = 0; y < image.height(); ++y)
    for (std::int32_t x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != kWhite) return false;
  return true;
}

TEST(ShiftDivisorForIndex, GivesPowersOfTwoForTheItemsAndZeroOtherwise) {
  const std::int32_t expected[] = {1, 2, 4, 8, 16, 32, 64};
  for (std::int32_t k = 0; k <= 6; ++k) EXPECT_EQ(shiftDivisorForIndex(k), expected[k]) << k;
  for (const std::int32_t k : {-1, 7, 31, std::numeric_limits<std::int32_t>::min()})
    EXPECT_EQ(shiftDivisorForIndex(k), 0) << k;
}

// One frame of 512 samples at "512" / "Размер": the level in each row of column 0.
struct OneFrameCase {
  const char* name;
  std::vector<std::int16_t> samples;
  std::int32_t brightRow;  // the one row whose level is not 0, -1 for none
  // Level expected in brightRow; unused when brightRow is -1.
  std::uint8_t brightLevel;
};

class SpectrogramBuilderOneFrame : public testing::TestWithParam<OneFrameCase> {};

// With 512 samples at N = 512 there is exactly one frame, so the image is two columns wide (the
// frame's, plus one left white) and 256 rows high, one row for each of bins 1 to 256.
TEST_P(SpectrogramBuilderOneFrame, WritesTheRoundedHalfMagnitudeIntoColumnZero) {
  SignalStore store = storeWith(GetParam().samples);
  ASSERT_TRUE(makeFFT(store, request()));
  const GreyImage spectrogram = spectrogramOf(store);
  ASSERT_EQ(spectrogram.width(), 2);
  ASSERT_EQ(spectrogram.height(), 256);
  EXPECT_EQ(store.columnCount, 1);
  std::vector<std::uint8_t> expected(256, 0);
  if (GetParam().brightRow >= 0) expected[GetParam().brightRow] = GetParam().brightLevel;
  EXPECT_EQ(column(spectrogram, 0), expected);
  EXPECT_EQ(column(spectrogram, 1), std::vector<std::uint8_t>(256, kWhite));
}

// Amplitude 5 gives 2.5, which rounds to even 2, and 7 gives 3.5, which rounds to even 4.
// Amplitude 600 gives 300, clamped to 255. A constant signal puts everything in bin 0, which has
// no row, so every row is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SpectrogramBuilderOneFrame,
    testing::Values(OneFrameCase{"TieTwoPointFiveGoesToEvenTwo", alternating(512, 5), 0, 2},
                    OneFrameCase{"TieThreePointFiveGoesToEvenFour", alternating(512, 7), 0, 4},
                    OneFrameCase{"LevelAbove255IsClamped", alternating(512, 600), 0, 255},
                    OneFrameCase{"CosineAtBin64ShowsInRow192", cosine400AtBin64(), 192, 100},
                    OneFrameCase{"ConstantIsAllInTheHiddenBinZero", std::vector<std::int16_t>(512, 1000), -1, 0}),
    testing_support::CaseName());

// Geometry: with a signal of ones every level is 0 (no bin's half magnitude exceeds 0.5), so the
// written columns are black and the others stay white.
struct GeometryCase {
  const char* name;
  std::int32_t sampleCount;
  const char* fftSizeText;
  std::int32_t shiftIndex;
  std::int32_t width;
  std::int32_t columnCount;
  // Columns expected black; the rest of the width stays white, and columnCount may exceed this
  // when frames start past the last column.
  std::int32_t writtenColumns;
};

class SpectrogramBuilderGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(SpectrogramBuilderGeometry, SizesTheImageAndCountsEveryFrame) {
  const GeometryCase& c = GetParam();
  SignalStore store = storeWith(std::vector<std::int16_t>(c.sampleCount, 1));
  ASSERT_TRUE(makeFFT(store, request(c.fftSizeText, c.shiftIndex)));
  const std::int32_t n = std::stoi(c.fftSizeText);
  const GreyImage spectrogram = spectrogramOf(store);
  ASSERT_EQ(spectrogram.height(), n / 2);
  ASSERT_EQ(spectrogram.width(), c.width);
  EXPECT_EQ(store.columnCount, c.columnCount);
  // The store's transform buffer has 2N entries, the same size as the points array of N real and
  // imaginary pairs in the batched test.
  EXPECT_EQ(store.fftData.size(), 2u * n);
  for (std::int32_t x = 0; x < c.width; ++x) {
    EXPECT_EQ(column(spectrogram, x), std::vector<std::uint8_t>(n / 2, x < c.writtenColumns ? 0 : kWhite))
        << "column " << x;
  }
}

// Width is (samples / N) × divisor + 1, and a frame starts every N / divisor samples while the
// start lies inside the signal. At 768 samples, N 512 and divisor 4, the hop is 128 and the width
// 1 × 4 + 1 = 5. Six frames start at 0 to 640, but only five fit. At 100 samples, N 64 and hop 1,
// there are 100 frames but 65 columns. At 5000 samples with "4096" and divisor 8, ten frames start
// but nine fit.
INSTANTIATE_TEST_SUITE_P(Table, SpectrogramBuilderGeometry,
                         testing::Values(GeometryCase{"EmptySignal", 0, "512", 0, 1, 0, 0},
                                         GeometryCase{"LastColumnWhite", 512, "512", 0, 2, 1, 1},
                                         GeometryCase{"TwoFrameLengths", 1024, "512", 0, 3, 2, 2},
                                         GeometryCase{"RemainderWithinOneHop", 600, "512", 0, 2, 2, 2},
                                         GeometryCase{"QuarterHops", 768, "512", 2, 5, 6, 5},  // S = 3N/2
                                         GeometryCase{"Hop1FramesPastTheWidth", 100, "64", 6, 65, 100, 65},
                                         GeometryCase{"Hop512", 5000, "4096", 3, 9, 10, 9},
                                         GeometryCase{"ShorterThanOneFrame", 63, "64", 0, 1, 1, 1}),
                         testing_support::CaseName());

// Frame c starts at c * hop: a burst of alternation in [64, 128) at N = 64, hop 32 is half inside
// frames 1 and 3 and wholly inside frame 2.
TEST(SpectrogramBuilder, ColumnsFollowTheFrameStarts) {
  std::vector<std::int16_t> samples(192, 0);
  for (std::int32_t p = 64; p < 128; ++p) samples[p] = static_cast<std::int16_t>(p % 2 == 0 ? 200 : -200);
  SignalStore store = storeWith(samples);
  ASSERT_TRUE(makeFFT(store, request("64", 1)));
  const GreyImage spectrogram = spectrogramOf(store);
  ASSERT_EQ(spectrogram.width(), 7);
  EXPECT_EQ(store.columnCount, 6);
  std::vector<std::uint8_t> topRow;
  for (std::int32_t x = 0; x < 7; ++x) topRow.push_back(spectrogram.pixel(x, 0));
  // Frames 0, 4 and 5 miss the burst; frame 5 runs past the end and is zero-padded, and column 6
  // has no frame so stays white.
  EXPECT_EQ(topRow, (std::vector<std::uint8_t>{0, 50, 100, 50, 0, 0, kWhite}));
}

// The batched writer against one frame, one column at a time, on a random signal, for sizes whose
// frame counts end inside a batch and run past the last column, at the builder's batch and others.
TEST(SpectrogramBuilder, BatchedColumnsMatchColumnByColumnPainting) {
  // A fixed seed makes every run, and any failure, repeat the same signal.
  std::mt19937 generator(99);
  std::uniform_int_distribution<int> uniform(-3000, 3000);
  std::vector<std::int16_t> samples(4321);
  for (auto& s : samples) s = static_cast<std::int16_t>(uniform(generator));

  for (const auto& [text, shiftIndex] : std::vector<std::pair<const char*, std::int32_t>>{
           {"64", 0}, {"64", 6}, {"128", 3}, {"512", 2}, {"1024", 5}, {"4096", 4}}) {
    SignalStore store = storeWith(samples);
    ASSERT_TRUE(makeFFT(store, request(text, shiftIndex)));

    const std::int32_t n = store.fftSize;
    const std::int32_t hop = n / store.shiftDivisor;
    // For "64" with divisor 64 this is 67 × 64 + 1 = 4289 columns, while 4321 frames start inside
    // the signal, so the frame count overtakes the width.
    GreyImage expected((4321 / n) * store.shiftDivisor + 1, n / 2);
    TReal1DArray points(2 * n);
    std::int32_t frames = 0;
    // Samples past the end of the signal are zero-padded, and the imaginary parts are zero.
    for (std::int32_t start = 0; start < 4321; start += hop, ++frames) {
      for (std::int32_t j = 0; j < n; ++j) {
        points[2 * j] = start + j < 4321 ? samples[start + j] : 0.0;
        points[2 * j + 1] = 0.0;
      }
      // No window weighting is applied before the transform, so this reference matches builds with
      // the request's default window.
      complexFFT(points, n, true);
      // Bin 0 is dropped, and bin b goes to row N/2 − b, so the highest bin is at the top.
      for (std::int32_t bin = 1; bin <= n / 2; ++bin)
        expected.setPixel(frames, n / 2 - bin, greyLevel(points[2 * bin], points[2 * bin + 1]));
    }
    EXPECT_EQ(store.columnCount, frames) << text << " " << shiftIndex;
    EXPECT_TRUE(spectrogramOf(store) == expected) << text << " " << shiftIndex;
    for (const std::int32_t batch : {1, 5}) {
      GreyImage painted(expected.width(), expected.height());
      // The returned count includes frames that start past the last column, which is why it equals
      // frames rather than the width.
      EXPECT_EQ(paintSpectrogramFrames(signalSpanOf(store), analysisSettingsOf(store), painted, batch), frames);
      EXPECT_TRUE(painted == expected) << text << " " << shiftIndex << " batch " << batch;
    }
  }
}

// An existing 3 by 3 view with a black pixel must end up 123 by 45 and all white.
TEST(SpectrogramBuilder, ViewImageIsRecreatedWhiteAtTheViewSize) {
  SignalStore store = storeWith(alternating(512, 600));
  store.viewImage = GreyImage(3, 3);
  store.viewImage.setPixel(1, 1, 0);
  ASSERT_TRUE(makeFFT(store, request("512", 0, 123, 45)));
  EXPECT_EQ(store.viewImage.width(), 123);
  EXPECT_EQ(store.viewImage.height(), 45);
  EXPECT_TRUE(allWhite(store.viewImage));
}

TEST(SpectrogramBuilderReuse, UnchangedRequestKeepsTheViewAndItsPixels) {
  SignalStore store = storeWith(alternating(2000, 300));
  ASSERT_TRUE(makeFFT(store, request()));
  const std::uint8_t* viewPixels = store.viewImage.row(0);
  store.viewImage.setPixel(0, 0, 17);  // as the renderer would have composed into it
  const GreyImage view = store.viewImage;

  // The same request again returns false, and the unchanged row pointer shows the view buffer was
  // not reallocated.
  EXPECT_FALSE(makeFFT(store, request()));
  EXPECT_EQ(store.viewImage.row(0), viewPixels);
  EXPECT_TRUE(store.viewImage == view);
}

struct Change {
  const char* name;
  BuildRequest next;
};

class SpectrogramBuilderRebuild : public testing::TestWithParam<Change> {};

// Any one field changing, including only the view width or height, rebuilds: the call returns true
// and the composed pixel is wiped.
TEST_P(SpectrogramBuilderRebuild, OnAnyChangedInput) {
  SignalStore store = storeWith(alternating(2000, 300));
  ASSERT_TRUE(makeFFT(store, request()));
  store.viewImage.setPixel(0, 0, 17);
  EXPECT_TRUE(makeFFT(store, GetParam().next));
  EXPECT_EQ(store.viewImage.width(), GetParam().next.viewWidth);
  EXPECT_EQ(store.viewImage.height(), GetParam().next.viewHeight);
  EXPECT_TRUE(allWhite(store.viewImage));
}

INSTANTIATE_TEST_SUITE_P(Table, SpectrogramBuilderRebuild,
                         testing::Values(Change{"WidthAlone", request("512", 0, 41, 30)},
                                         Change{"HeightAlone", request("512", 0, 40, 31)},
                                         Change{"FftSize", request("256", 0, 40, 30)},
                                         Change{"Shift", request("512", 1, 40, 30)},
                                         Change{"Window", BuildRequest{"512", 0, 40, 30, WindowFunction::kHann}}),
                         testing_support::CaseName());

// The window of the request is the analysis': the store's spectrogram is the weighted one, and a
// load that invalidates the analysis keeps the window.
TEST(SpectrogramBuilder, BuildsWithTheRequestedWindow) {
  SignalStore store = storeWith(cosine400AtBin64());
  ASSERT_TRUE(makeFFT(store, BuildRequest{"64", 2, 40, 30, WindowFunction::kBlackman}));
  const AnalysisSettings blackman{64, 4, WindowFunction::kBlackman};  // shift item 2: N / 4
  GreyImage expected(static_cast<std::int32_t>(spectrogramWidth(store.sampleCount, blackman)), 32);
  paintSpectrogramFrames(signalSpanOf(store), blackman, expected);
  EXPECT_TRUE(spectrogramOf(store) == expected);
  // Zeroing fftSize and shiftDivisor invalidates the analysis; the identical request must then
  // rebuild, and must still use Blackman.
  store.fftSize = 0;
  store.shiftDivisor = 0;
  ASSERT_TRUE(makeFFT(store, BuildRequest{"64", 2, 40, 30, WindowFunction::kBlackman}));
  EXPECT_TRUE(spectrogramOf(store) == expected);
  // Leaving the window out falls back to BuildRequest's default, which gives a different image.
  ASSERT_TRUE(makeFFT(store, BuildRequest{"64", 2, 40, 30}));
  EXPECT_FALSE(spectrogramOf(store) == expected);
}

TEST(SpectrogramBuilderReuse, InvalidatedAnalysisRebuildsWithUnchangedControls) {
  SignalStore store = storeWith(alternating(2000, 300));
  ASSERT_TRUE(makeFFT(store, request()));
  store.fftSize = 0;
  store.shiftDivisor = 0;
  // Even though the controls are unchanged, the zeroed analysis forces a rebuild, which restores
  // 512 and divisor 1.
  EXPECT_TRUE(makeFFT(store, request()));
  EXPECT_EQ(store.fftSize, 512);
  EXPECT_EQ(store.shiftDivisor, 1);
}

TEST(SpectrogramBuilderReuse, NegativeViewSizeCountsAsEmptyAndIsReused) {
  SignalStore store = storeWith(alternating(512, 5));
  ASSERT_TRUE(makeFFT(store, request("512", 0, -5, -1)));
  EXPECT_TRUE(store.viewImage.empty());
  // A negative size is remembered like any other, so repeating it is a reuse that returns false.
  EXPECT_FALSE(makeFFT(store, request("512", 0, -5, -1)));
}

// Without a selected shift item the last divisor stays, so the analysis on screen stays too.
TEST(SpectrogramBuilderShift, NoSelectedItemKeepsTheLastDivisor) {
  // Both indexes map to divisor 0, which the builder treats as no selected item.
  for (const std::int32_t index : {-1, 7}) {
    SignalStore store = storeWith(alternating(2000, 300));
    ASSERT_TRUE(makeFFT(store, request("512", 2)));
    // Only the shift index changed, to one without a divisor, so nothing is rebuilt.
    EXPECT_FALSE(makeFFT(store, request("512", index)));
    EXPECT_EQ(store.shiftDivisor, 4);
    ASSERT_TRUE(makeFFT(store, request("256", index)));  // a new size keeps it as well
    EXPECT_EQ(store.shiftDivisor, 4);
    // The kept divisor 4 with N 256 gives (2000 / 256) × 4 + 1 = 7 × 4 + 1 = 29 columns.
    EXPECT_EQ(spectrogramOf(store).width(), (2000 / 256) * 4 + 1);
  }
}

TEST(SpectrogramBuilderShift, NoSelectedItemAndNoLastBuildUsesOne) {
  SignalStore store = storeWith(alternating(2000, 300));
  ASSERT_TRUE(makeFFT(store, request("512", -1)));
  EXPECT_EQ(store.shiftDivisor, 1);
  // Divisor 1 at N 512 over 2000 samples starts frames at 0, 512, 1024 and 1536: four columns.
  EXPECT_EQ(store.columnCount, 4);
}

struct RejectedText {
  const char* name;
  const char* text;
  const char* message;
};

class SpectrogramBuilderRejects : public testing::TestWithParam<RejectedText> {};

// A rejected size text must throw before anything changes: the store equals its copy and the view
// buffer is not reallocated. A second attempt shows the failure left nothing that changes the
// outcome.
TEST_P(SpectrogramBuilderRejects, FftSizeTextBeforeChangingAnything) {
  SignalStore store = storeWith(alternating(2000, 300));
  ASSERT_TRUE(makeFFT(store, request("1024", 1)));
  const SignalStore before = store;
  const std::uint8_t* const pixels = store.viewImage.row(0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      makeFFT(store, request(GetParam().text, 3, 50, 50));
      FAIL() << "accepted '" << GetParam().text << "'";
    } catch (const AppError& error) {
      EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    EXPECT_EQ(storeDifferences(store, before), "");
    EXPECT_EQ(store.viewImage.row(0), pixels);
  }
}

// Text that does not parse gets the integer message, while parsed numbers outside the accepted
// powers of two get "Invalid FFT size". 64 and 4096 are accepted elsewhere; 32 and 8192 fall just
// outside. The last case, named for the smallest int32, must also be rejected as a size.
INSTANTIATE_TEST_SUITE_P(Table, SpectrogramBuilderRejects,
                         testing::Values(RejectedText{"Empty", "", "'' is not a valid integer value"},
                                         RejectedText{"NotANumber", "51x", "'51x' is not a valid integer value"},
                                         RejectedText{"NotAPowerOfTwo", "100", "Invalid FFT size"},
                                         RejectedText{"BelowTheSmallest", "32", "Invalid FFT size"},
                                         RejectedText{"AboveTheLargest", "8192", "Invalid FFT size"},
                                         RejectedText{"Zero", "0", "Invalid FFT size"},
                                         RejectedText{"Negative", "-512", "Invalid FFT size"},
                                         RejectedText{"SmallestInt32", "$80000000", "Invalid FFT size"}),
                         testing_support::CaseName());

// pixelLimit is passed as makeFFT's third argument; a build that returns instead of throwing with
// this message fails the test.
void expectOutOfResources(SignalStore& store, const BuildRequest& next, std::uint64_t pixelLimit) {
  try {
    makeFFT(store, next, pixelLimit);
    FAIL() << "the build went through";
  } catch (const AppError& error) {
    EXPECT_EQ(std::string(error.what()), "Out of system resources");
  }
}

// The view is the only image the builder makes: the limit is the view's, and a spectrogram far
// larger than it (4993 x 32 pixels here) builds once the view fits.
TEST(SpectrogramBuilderLimit, OversizedViewFailsAndTheNextCallRebuilds) {
  SignalStore store = storeWith(alternating(5000, 300));
  ASSERT_TRUE(makeFFT(store, request("512", 0)));
  const BuildRequest next = request("64", 6);
  // A limit one pixel under the 40 × 30 = 1200 view pixels fails, while exactly 1200 below
  // succeeds.
  expectOutOfResources(store, next, 40u * 30u - 1u);
  // The failure comes after the new size and divisor are stored, and leaves the view empty.
  EXPECT_EQ(store.fftSize, 64);
  EXPECT_EQ(store.shiftDivisor, 64);
  EXPECT_TRUE(store.viewImage.empty());
  expectOutOfResources(store, next, 40u * 30u - 1u);  // no reuse of the failed build
  ASSERT_TRUE(makeFFT(store, next, 40u * 30u));
  // A hop of one over 5000 samples gives 5000 frames, though the image is only (5000 / 64) × 64 +
  // 1 = 4993 columns wide.
  EXPECT_EQ(store.columnCount, 5000);
  EXPECT_EQ(store.viewImage.width(), 40);
}

TEST(SpectrogramBuilderLimit, OversizedViewFailsLikeTheSpectrogram) {
  SignalStore store = storeWith(alternating(512, 300));
  // int32 max squared is far above kMaxImagePixels, so even the standard limit rejects this view.
  expectOutOfResources(store, request("512", 0, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::max()),
                       kMaxImagePixels);
  // The size is recorded even though the build fails, as in the test above.
  EXPECT_EQ(store.fftSize, 512);
  EXPECT_TRUE(store.viewImage.empty());
}

}  // namespace
}  // namespace spectrum

namespace spectrum {
namespace {

TEST(WholeSpectrogramProgress, CountsUpToEveryPaintedColumnOnTheCallersThread) {
  // 5000 columns at "64" / "Размер/64": several pieces, so the count moves more than once when
  // the caller paints them all; with helpers it is still called on the caller's thread only, and
  // at the end.
  const std::vector<std::int16_t> samples(5000, 3);
  const SignalSpan signal{samples.data(), 5000};
  const AnalysisSettings settings{64, 64};
  // One thread and two: with a helper, every report must still come on the caller's thread.
  for (const std::int32_t threads : {1, 2}) {
    std::vector<std::int64_t> done;
    std::int64_t total = 0;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    GreyImage image(static_cast<std::int32_t>(spectrogramWidth(5000, settings)), 32);

    // The callback receives the columns done so far and the total; it records both, and whether it
    // ran on another thread.
    paintSpectrogramLanes(signal, settings, image, threads, bestInstructionSet(), [&](std::int64_t columns, std::int64_t of) {
      elsewhere |= std::this_thread::get_id() != caller;
      done.push_back(columns);
      total = of;
    });

    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(total, image.width());  // 5000 frames for 4993 columns
    // With one thread at least two reports are required, showing the count moves more than once;
    // with helpers a single report at the end suffices.
    ASSERT_GE(done.size(), threads == 1 ? 2u : 1u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), total);
  }
}

}  // namespace
}  // namespace spectrum
