#pragma once

#include "analysis/analysis_settings.h"
#include "common/output_file.h"
#include "render/progress_line.h"
#include "render/render_options.h"
#include "signal/signal_store.h"
#include "view/export_extent.h"

namespace spectrum {

// The columns --csv tabulates: those the --view covers at its zoom and position, else those of
// --from .. --to, else every column that holds a frame. Throws AppError when a range holds none,
// or when there is no sampling rate to give them times.
ColumnRange tableColumns(const RenderOptions& options, const SignalStore& store, const AnalysisSettings& settings);

// The magnitudes of the columns as CSV into output (not committed), counted on the progress line.
void writeTable(const SignalStore& store, const AnalysisSettings& settings, ColumnRange columns, OutputFile& output,
                ProgressLine& progress);

}  // namespace spectrum
