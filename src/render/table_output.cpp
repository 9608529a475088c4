/*
 * Picks the columns that --csv tabulates and writes their magnitudes through writeMagnitudeCsv.
 * Every branch cuts its range at the framed column count, so no column that holds no frame is
 * written.
 */
#include "render/table_output.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "analysis/spectrogram_builder.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "export/magnitude_csv.h"
#include "render/seconds_range.h"
#include "view/zoom_level.h"

namespace spectrum {

ColumnRange tableColumns(const RenderOptions& options, const SignalStore& store, const AnalysisSettings& settings) {
  if (store.sampleRate <= 0) {
    throw AppError("Cannot write the table: the sampling rate is " + std::to_string(store.sampleRate) + " Hz");
  }
  const std::int64_t framed = framedColumnCount(store.sampleCount, settings);
  if (options.view) {
    // Uses the same zoom geometry as the view to turn the view's position into the columns on
    // screen, so the table covers what the image shows.
    const ZoomGeometry geometry(options.zoom, store.columnCount, options.view->width);
    const ColumnRange shown = geometry.columnsShown(geometry.scrollValueOfPosition(options.view->position));
    // Both ends are cut to framed. A view scrolled entirely past the frames therefore yields an
    // empty range, with first equal to end, rather than an error.
    return {std::min(shown.first, framed), std::min(shown.end, framed)};
  }
  if (options.fromSeconds || options.toSeconds) {
    // The image's range, less a last column that holds no frame.
    const ColumnRange columns = columnsOfSecondsRange(options.fromSeconds, options.toSeconds, store.sampleCount,
                                                      store.sampleRate, settings);
    // Unlike the view branch, a range that starts at or past framed is refused here instead of
    // being returned empty.
    if (columns.first >= framed) throw AppError("No frame of the table starts in the range of --from and --to");
    return {columns.first, std::min(columns.end, framed)};
  }
  return {0, framed};
}

void writeTable(const SignalStore& store, const AnalysisSettings& settings, ColumnRange columns, OutputFile& output,
                ProgressLine& progress) {
  LineProgress counted(progress, "writing table");
  writeMagnitudeCsv({signalSpanOf(store), settings, store.sampleRate, columns.first, columns.end}, output, counted);
}

}  // namespace spectrum
