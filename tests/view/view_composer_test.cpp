/*
 * Checks the pure helpers that turn a spectrogram image into a view image: scrollMaximum gives the
 * scroll range, and composeView maps view column x to spectrogram column position + x. composeView
 * also resamples rows to the view height by area averaging. The tests cover stretching, shrinking,
 * columns beyond the edges, empty inputs and zero-sized views. The last test reuses one
 * ViewComposer across changing heights and requires it to match a fresh composeView call every
 * time.
 */
#include "view/view_composer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "support/case_names.h"

namespace spectrum {
namespace {

// Builds a width × height image with every pixel at level; the constant image is the expected
// result in several tests.
GreyImage filledImage(std::int32_t width, std::int32_t height, std::uint8_t level) {
  GreyImage image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) image.setPixel(x, y, level);
  }
  return image;
}

// The maximum is columnCount − viewWidth, floored at 0: 652 columns in a 642-wide view give 10,
// and fewer columns than the width give 0. A zero-wide view leaves every column to scroll, so 7
// columns give 7.
TEST(ScrollMaximum, IsTheExcessOfColumnsOverTheViewWidth) {
  const struct {
    std::int32_t columnCount, viewWidth, maximum;
  } cases[] = {{0, 642, 0}, {300, 642, 0}, {642, 642, 0}, {652, 642, 10}, {7, 0, 7}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(scrollMaximum(c.columnCount, c.viewWidth), c.maximum) << c.columnCount << " " << c.viewWidth;
  }
}

// 32 rows into 400: every source row covers 12.5 view rows. A view row inside one source row
// shows it unchanged; only the view row shared by an odd boundary is the mean of its two rows.
TEST(ComposeView, StretchKeepsRowsExactAndBlendsOnlySharedRows) {
  // Each source row r holds the level 8·r, so any view level tells which row it came from and
  // whether two rows were mixed.
  GreyImage spectrogram(3, 32);
  for (std::int32_t r = 0; r < 32; ++r) {
    for (std::int32_t x = 0; x < 3; ++x) spectrogram.setPixel(x, r, static_cast<std::uint8_t>(8 * r));
  }
  GreyImage view(3, 400);
  composeView(spectrogram, 0, view);
  for (std::int32_t y = 0; y < 400; ++y) {
    const bool shared = (2 * y + 1) % 25 == 0;  // holds the boundary 12.5 * r for odd r
    // For example, y = 12 gives 2y+1 = 25, so the row is shared with r = 1 and shows the mean of 0
    // and 8, which is 4. At y = 13, floor(26/25) = 1 gives the plain level 8.
    const int expected = shared ? 8 * ((2 * y + 1) / 25) - 4 : 8 * (2 * y / 25);
    for (std::int32_t x = 0; x < 3; ++x) ASSERT_EQ(view.pixel(x, y), expected) << "row " << y;
  }
}

// Straightforward area average: view row y covers source rows [y*h/H, (y+1)*h/H).
double areaAverage(const GreyImage& source, std::int32_t x, std::int32_t y, std::int32_t viewHeight) {
  // scale is the number of source rows one view row spans. Each overlapping source row adds its
  // pixel weighted by the length of its overlap, and the sum is divided by scale. For 7 rows into
  // 3, scale is 7/3 and view row 1 spans [2.33, 4.67): weights are 0.67 for row 2, 1 for row 3 and
  // 0.67 for row 4.
  const double scale = static_cast<double>(source.height()) / viewHeight;
  const double lo = y * scale;
  const double hi = (y + 1) * scale;
  double sum = 0;
  // The r < height bound keeps a hi that rounds slightly past the last row from reading outside
  // the image.
  for (std::int32_t r = static_cast<std::int32_t>(lo); r < source.height() && r < hi; ++r) {
    sum += (std::min<double>(hi, r + 1) - std::max<double>(lo, r)) * source.pixel(x, r);
  }
  return sum / scale;
}

// Each parameter is a pair of source height and view height.
class ComposeViewVertical : public testing::TestWithParam<std::pair<std::int32_t, std::int32_t>> {};

TEST_P(ComposeViewVertical, MatchesTheAreaAverageOfARandomImage) {
  const auto [sourceHeight, viewHeight] = GetParam();
  // The seed is derived from both heights, so each case gets its own fixed random image and the
  // test repeats exactly.
  std::mt19937 random(sourceHeight * 7919 + viewHeight);
  std::uniform_int_distribution<int> level(0, 255);
  GreyImage spectrogram(5, sourceHeight);
  for (std::int32_t y = 0; y < sourceHeight; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) spectrogram.setPixel(x, y, static_cast<std::uint8_t>(level(random)));
  }
  GreyImage view(5, viewHeight);
  composeView(spectrogram, 0, view);
  for (std::int32_t y = 0; y < viewHeight; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) {
      // A tolerance of one level allows the composer to round the mean to an integer pixel.
      ASSERT_NEAR(view.pixel(x, y), areaAverage(spectrogram, x, y, viewHeight), 1.0) << x << ", " << y;
    }
  }
}

// A constant image must come out at exactly the same level after any resampling, including at the
// extremes 0 and 255, with no drift from rounding.
TEST_P(ComposeViewVertical, KeepsAConstantImageExact) {
  const auto [sourceHeight, viewHeight] = GetParam();
  for (const std::uint8_t level : {std::uint8_t{0}, std::uint8_t{137}, std::uint8_t{255}}) {
    GreyImage view(4, viewHeight);
    composeView(filledImage(4, sourceHeight, level), 0, view);
    EXPECT_EQ(view, filledImage(4, viewHeight, level)) << int{level};
  }
}

// The heights cover a stretch (32 into 400), shrinks by a large factor (2048 into 400 and into
// 1080), a shrink by a non-integer ratio (7 into 3) and the identity (400 into 400).
INSTANTIATE_TEST_SUITE_P(Heights, ComposeViewVertical,
                         testing::Values(std::pair{32, 400}, std::pair{2048, 400}, std::pair{2048, 1080},
                                         std::pair{7, 3}, std::pair{400, 400}),
                         testing_support::caseNamesBy([](const std::pair<std::int32_t, std::int32_t>& heights) {
                           // Gives case names such as Rows32Into400.
                           std::string name = "Rows";
                           name += std::to_string(heights.first);
                           name += "Into";
                           name += std::to_string(heights.second);
                           return name;
                         }));

// Column x of the view is column position + x of the spectrogram; outside it the view is white.
TEST(ComposeView, MapsColumnsFromThePositionAndWhitensBeyondTheEdges) {
  // Pixel (c, r) holds 10·c + r, so each view pixel shows which column and row it came from.
  GreyImage spectrogram(10, 2);
  for (std::int32_t c = 0; c < 10; ++c) {
    for (std::int32_t r = 0; r < 2; ++r) spectrogram.setPixel(c, r, static_cast<std::uint8_t>(10 * c + r));
  }
  // The positions cover a view wholly inside the image, one ending at its edge, one partly past
  // the right edge (8 shows columns 8 and 9, then two white), ones entirely past the edge, and
  // negative ones that start left of column 0.
  for (const std::int32_t position : {0, 3, 6, 8, 10, 40, -2, -4}) {
    // The view starts at level 7, which no expected value uses, so every pixel must be written by
    // composeView.
    GreyImage view = filledImage(4, 2, 7);
    composeView(spectrogram, position, view);
    for (std::int32_t x = 0; x < 4; ++x) {
      const std::int32_t c = position + x;
      for (std::int32_t r = 0; r < 2; ++r) {
        const int expected = c >= 0 && c < 10 ? 10 * c + r : kBeyondSpectrogram;
        EXPECT_EQ(view.pixel(x, r), expected) << "position " << position << " x " << x;
      }
    }
  }
}

TEST(ComposeView, EmptySpectrogramGivesAWhiteView) {
  // Covers a default image, one with no columns and one with no rows.
  for (const GreyImage& empty : {GreyImage(), GreyImage(0, 32), GreyImage(5, 0)}) {
    // Starting from black makes it visible that every pixel is turned white.
    GreyImage view = filledImage(6, 4, 0);
    composeView(empty, 0, view);
    EXPECT_EQ(view, filledImage(6, 4, kBeyondSpectrogram));
  }
}

TEST(ComposeView, ZeroSizedViewStaysAsItIs) {
  const GreyImage spectrogram = filledImage(8, 32, 0);
  for (const GreyImage& before : {GreyImage(0, 5), GreyImage(5, 0)}) {
    GreyImage view = before;
    composeView(spectrogram, 0, view);
    // composeView neither resizes an empty view nor fails on it.
    EXPECT_EQ(view, before);
  }
}

// A composer kept between redraws must rebuild its rows when either height changes.
TEST(ViewComposer, ReusedAcrossSizesMatchesAFreshComposition) {
  // One generator serves all geometries, so each spectrogram differs but the run is repeatable.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> level(0, 255);
  ViewComposer composer;
  // The order changes the source height alone, then the view height alone, then the source height
  // again, so any cached row mapping tied to either height would be exercised.
  const std::pair<std::int32_t, std::int32_t> geometries[] = {{2048, 400}, {32, 400}, {32, 90}, {2048, 90}};
  for (const auto& [sourceHeight, viewHeight] : geometries) {
    GreyImage spectrogram(9, sourceHeight);
    for (std::int32_t y = 0; y < sourceHeight; ++y) {
      for (std::int32_t x = 0; x < 9; ++x) spectrogram.setPixel(x, y, static_cast<std::uint8_t>(level(random)));
    }
    GreyImage reused(6, viewHeight);
    GreyImage fresh(6, viewHeight);
    // Position 2 with 6 view columns reads columns 2 to 7 of the 9, all inside the image.
    composer.compose(spectrogram, 2, reused);
    composeView(spectrogram, 2, fresh);
    EXPECT_EQ(reused, fresh) << sourceHeight << " into " << viewHeight;
  }
}

}  // namespace
}  // namespace spectrum
