/*
 * Checks two things about GreyImage. A new image is white in every pixel. Any negative width or
 * height, down to INT32_MIN, gives an empty image of zero bytes.
 */
#include "common/grey_image.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/case_names.h"

namespace spectrum {
namespace {

TEST(GreyImage, NewImageIsWhiteAllOver) {
  const GreyImage image(7, 3);
  // 7 by 3 pixels give 21 bytes, one byte per pixel with no row padding.
  ASSERT_EQ(image.byteCount(), 21u);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 7; ++x) EXPECT_EQ(image.pixel(x, y), GreyImage::kWhite) << x << "," << y;
}

struct Size {
  const char* name;
  std::int32_t width, height;
};

class GreyImageNegativeSize : public testing::TestWithParam<Size> {};

TEST_P(GreyImageNegativeSize, GivesAnEmptyImageInsteadOfAHugeOne) {
  const GreyImage image(GetParam().width, GetParam().height);
  EXPECT_TRUE(image.empty());
  EXPECT_EQ(image.byteCount(), 0u);
}

// The extreme sizes matter because multiplying them as given would go wrong. INT32_MIN times
// INT32_MIN is positive and huge, and INT32_MAX times INT32_MIN is also far out of range.
INSTANTIATE_TEST_SUITE_P(Table, GreyImageNegativeSize,
                         testing::Values(Size{"NegativeWidth", -1, 10}, Size{"NegativeHeight", 10, -1},
                                         Size{"BothNegative", -1, -1}, Size{"BothSmallest", INT32_MIN, INT32_MIN},
                                         Size{"LargestWidthSmallestHeight", INT32_MAX, INT32_MIN}),
                         testing_support::CaseName());

}  // namespace
}  // namespace spectrum
