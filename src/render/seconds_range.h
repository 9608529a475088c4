#pragma once

#include <cstdint>
#include <optional>

#include "analysis/analysis_settings.h"
#include "view/export_extent.h"

namespace spectrum {

// The whole image's columns of --from and --to: the frames starting within [from, to] seconds, from
// the start and to the end where one is not given. Throws AppError, in the command line's words,
// when no frame starts there: a start past the end of the recording, or a range between two frames.
ColumnRange columnsOfSecondsRange(std::optional<double> fromSeconds, std::optional<double> toSeconds,
                                  std::int64_t sampleCount, std::int32_t sampleRate, const AnalysisSettings& settings);

}  // namespace spectrum
