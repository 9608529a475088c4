/*
 * Checks that errorBoxText adds a full stop only when a message's last character sorts above '.',
 * and otherwise leaves the message as it is. An empty text stays empty.
 */
#include "common/error_box_text.h"

#include <gtest/gtest.h>

namespace spectrum {
namespace {

TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersAboveIt) {
  EXPECT_EQ(errorBoxText("Stream read error"), "Stream read error.");
  EXPECT_EQ(errorBoxText("'' is not a valid integer value"), "'' is not a valid integer value.");
  EXPECT_EQ(errorBoxText("File not found."), "File not found.");
  EXPECT_EQ(errorBoxText("I/O error 5"), "I/O error 5.");     // '5' is above '.'
  EXPECT_EQ(errorBoxText("Is it?"), "Is it?.");               // '?' is 63
  EXPECT_EQ(errorBoxText("Stop!"), "Stop!");                  // '!' is 33
  EXPECT_EQ(errorBoxText("a-"), "a-");                        // '-' is 45
  EXPECT_EQ(errorBoxText("Ошибка"), "Ошибка.");
  // An empty text has no last character to compare, so nothing is added.
  EXPECT_EQ(errorBoxText(""), "");
}

}  // namespace
}  // namespace spectrum
