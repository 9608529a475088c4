#include "render/table_output.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "analysis/magnitude_csv.h"
#include "analysis/spectrogram_builder.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "display/zoom_level.h"

namespace spectrum {

namespace {

// The command line has no Cancel: the table is only counted on the progress line.
class LineProgress : public TaskProgress {
 public:
  explicit LineProgress(ProgressLine& line) : line_(line) {}
  void report(std::int64_t done, std::int64_t total) override { line_.count("writing table", done, total); }
  bool stopRequested() const override { return false; }

 private:
  ProgressLine& line_;
};

}  // namespace

ColumnRange columnsOfTimeRange(const RenderOptions& options, const SignalStore& store,
                               const AnalysisSettings& settings) {
  const long double from = options.fromSeconds.value_or(0);
  const long double to = options.toSeconds ? *options.toSeconds : std::numeric_limits<long double>::infinity();
  const std::int64_t width = framedColumnCount(store.sampleCount, settings);
  // The options' own checks have refused negative times and a start after the end already.
  const RangeAnswer answer =
      columnsBetweenSeconds(from, to, store.sampleCount, store.sampleRate, settings.hop(), width, ".");
  if (answer.refusal.empty()) return answer.columns;
  if (store.sampleRate <= 0 || from * store.sampleRate > static_cast<long double>(store.sampleCount)) {
    const long double length =
        store.sampleRate > 0 ? static_cast<long double>(store.sampleCount) / store.sampleRate : 0;
    throw AppError("--from is past the end of the recording, which lasts " +
                   formatThousandths(static_cast<std::int64_t>(std::floor(length * 1000)), ".") + " s");
  }
  throw AppError("No frame starts between --from and --to");
}

ColumnRange tableColumns(const RenderOptions& options, const SignalStore& store, const AnalysisSettings& settings) {
  if (store.sampleRate <= 0) {
    throw AppError("Cannot write the table: the sampling rate is " + std::to_string(store.sampleRate) + " Hz");
  }
  const std::int64_t framed = framedColumnCount(store.sampleCount, settings);
  if (options.view) {
    const ZoomGeometry geometry(options.zoom, store.columnCount, options.view->width);
    const ColumnSpan shown = geometry.columnsShown(std::min(options.view->position, geometry.scrollMaximum()));
    return {std::min(shown.first, framed), std::min(shown.end, framed)};
  }
  if (options.fromSeconds || options.toSeconds) return columnsOfTimeRange(options, store, settings);
  return {0, framed};
}

void writeTable(const SignalStore& store, const AnalysisSettings& settings, ColumnRange columns, OutputFile& output,
                ProgressLine& progress) {
  LineProgress counted(progress);
  writeMagnitudeCsv({signalSpanOf(store), settings, store.sampleRate, columns.first, columns.end}, output, counted);
}

}  // namespace spectrum
