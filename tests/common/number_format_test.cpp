/*
 * Checks that formatThousandths writes an integer count of thousandths as a decimal number, using
 * the separator it is given. Every digit is kept exactly, and trailing zeros of the fraction are
 * dropped.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace spectrum {
namespace {

TEST(FormatThousandths, WritesTheValueExactlyWithTrailingZerosDropped) {
  // Worked cases: 1500 is 1 whole and 500 thousandths, so "1,5". 62 keeps its leading zero as
  // "0,062". INT64_MIN has no positive int64 counterpart, yet its digits still come out exactly.
  const struct {
    std::int64_t m;
    const char* comma;
  } cases[] = {
      {0, "0"},         {1000, "1"},       {1500, "1,5"},      {1562, "1,562"}, {2000, "2"},
      {62, "0,062"},    {1, "0,001"},      {-320, "-0,32"},    {-1000, "-1"},   {333333, "333,333"},
      {500, "0,5"},     {8000, "8"},       {1161, "1,161"},    {-1, "-0,001"},
      {2147483647000, "2147483647"},       {INT64_MIN, "-9223372036854775,808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatThousandths(c.m, ","), c.comma) << c.m;
  }
  // The separator is whatever text is passed, here "." in place of ",".
  EXPECT_EQ(formatThousandths(1562, "."), "1.562");
}

}  // namespace
}  // namespace spectrum
