/*
 * Builds the progress texts from a count of ready items against a count wanted, giving one vector
 * of forms per kind and an empty vector for kNone.
 */
#include "view/progress_text.h"

#include <algorithm>

#include "common/translation.h"

namespace spectrum {

std::vector<std::string> progressForms(ProgressKind kind, std::int64_t ready, std::int64_t wanted) {
  // An integer percent, rounded down, with a wanted count of 0 treated as 1: 37 of 200 gives 18 %.
  const std::string percent = std::to_string(100 * ready / std::max<std::int64_t>(wanted, 1)) + " %";
  switch (kind) {
    case ProgressKind::kColumns:
      return {translate("Progress", "Расчёт: ") + percent, percent};
    case ProgressKind::kProvisionalOverview:
      return {translate("Progress", "Обзор (предварительный): ") + percent, translate("Progress", "Обзор ") + percent,
              percent};
    case ProgressKind::kNone:
      break;
  }
  return {};
}

}  // namespace spectrum
