/*
 * Runs StrToInt over the shared table of integer texts, split by whether a text has an expected
 * value. Texts with a value must parse to it. The rest must throw an AppError whose message quotes
 * the text as typed.
 */
#include "common/str_to_int.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/app_error.h"
#include "support/case_names.h"
#include "support/integer_texts.h"

namespace spectrum {
namespace {

using testing_support::IntegerText;
using testing_support::integerTexts;

// Keeps the texts whose value is present when read is true, or absent when false. Each text
// therefore lands in exactly one of the two suites.
std::vector<IntegerText> textsThatAre(bool read) {
  std::vector<IntegerText> result;
  for (const IntegerText& text : integerTexts()) {
    if (text.value.has_value() == read) result.push_back(text);
  }
  return result;
}

class StrToIntAccepts : public testing::TestWithParam<IntegerText> {};

TEST_P(StrToIntAccepts, GivesTheValue) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Table, StrToIntAccepts, testing::ValuesIn(textsThatAre(true)), testing_support::CaseName());

class StrToIntRejects : public testing::TestWithParam<IntegerText> {};

TEST_P(StrToIntRejects, WithTheTextAsTyped) {
  const std::string text = GetParam().text;
  try {
    StrToInt(text);
    // Getting here means no exception was thrown, so the text was taken as a number.
    FAIL() << "accepted '" << text << "'";
  } catch (const AppError& error) {
    // The text must appear unaltered between quotes: for abc, the message is 'abc' is not a valid
    // integer value.
    EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToIntRejects, testing::ValuesIn(textsThatAre(false)), testing_support::CaseName());

}  // namespace
}  // namespace spectrum
