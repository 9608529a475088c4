/*
 * Checks progressForms: each kind gives its full label first, then shorter forms ending in the
 * bare whole percent (1 of 3 reads 33 %, 0 of 0 reads 0 %), and kNone gives no text.
 */
#include "view/progress_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spectrum {
namespace {

TEST(ProgressText, FullTextThenShorterForms) {
  EXPECT_EQ(progressForms(ProgressKind::kProvisionalOverview, 40, 100),
            (std::vector<std::string>{"Обзор (предварительный): 40 %", "Обзор 40 %", "40 %"}));
  EXPECT_EQ(progressForms(ProgressKind::kColumns, 1, 3), (std::vector<std::string>{"Расчёт: 33 %", "33 %"}));
  EXPECT_EQ(progressForms(ProgressKind::kColumns, 0, 0), (std::vector<std::string>{"Расчёт: 0 %", "0 %"}));
  EXPECT_EQ(progressForms(ProgressKind::kNone, 5, 10), std::vector<std::string>{});
}

}  // namespace
}  // namespace spectrum
