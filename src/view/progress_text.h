#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spectrum {

// What the progress panel says while the analysis is under way: the full text first, then
// shorter forms for a narrow status bar. Nothing when there is nothing under way.
enum class ProgressKind { kNone, kColumns, kProvisionalOverview };
std::vector<std::string> progressForms(ProgressKind kind, std::int64_t ready, std::int64_t wanted);

}  // namespace spectrum
