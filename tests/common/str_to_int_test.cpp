#include "common/str_to_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/app_error.h"

namespace spectrum {
namespace {

struct Accepted {
  const char* text;
  std::int32_t value;
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, GivesTheValue) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Table, StrToIntAccepts,
                         testing::Values(Accepted{"48000", 48000}, Accepted{" 44100", 44100},
                                         Accepted{"   44100", 44100}, Accepted{"+44100", 44100},
                                         Accepted{"$AC44", 44100}, Accepted{"$ac44", 44100},
                                         Accepted{"xAC44", 44100}, Accepted{"XAC44", 44100},
                                         Accepted{"0xAC44", 44100}, Accepted{"0XAC44", 44100},
                                         Accepted{"-8000", -8000}, Accepted{"0", 0}, Accepted{"-0", 0},
                                         Accepted{"007", 7}, Accepted{"2147483647", 2147483647},
                                         Accepted{"-2147483648", INT32_MIN}, Accepted{"$FFFFFFFF", -1},
                                         Accepted{"$80000000", INT32_MIN}, Accepted{"-$1", -1},
                                         Accepted{"-$80000000", INT32_MIN},
                                         Accepted{"00000000000000000000012", 12},
                                         Accepted{"$00000000FFFFFFFF", -1}));

class StrToIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, WithTheTextAsTyped) {
  const std::string text = GetParam();
  try {
    StrToInt(text);
    FAIL() << "accepted '" << text << "'";
  } catch (const AppError& error) {
    EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToIntRejects,
                         testing::Values("", " ", "44100 ", "44 100", "2147483648", "-2147483649",
                                         "99999999999999999999999999", "$100000000", "-", "+", "$",
                                         "0x", "x", "--1", "+-1", "-+1", "$-1", "1e3", "12a",
                                         "\t1", "0x$1", "$$1", "48000\r", "٣"));

}  // namespace
}  // namespace spectrum
