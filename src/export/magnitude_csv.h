#pragma once

#include <cstdint>

#include "analysis/analysis_settings.h"
#include "common/dialogs.h"
#include "common/output_file.h"

namespace spectrum {

// The columns a table of magnitudes can have: those of the picture that hold a frame. The
// picture's last columns may start past the signal (white, no frame); frames past its width are
// never shown.
std::int64_t framedColumnCount(std::int64_t sampleCount, const AnalysisSettings& settings);

// The magnitudes behind the spectrogram columns [firstColumn, endColumn), as a table.
struct MagnitudeTable {
  SignalSpan signal;
  AnalysisSettings settings;
  std::int32_t sampleRate = 0;  // > 0: without a rate there are neither times nor frequencies
  std::int64_t firstColumn = 0;
  std::int64_t endColumn = 0;
};

// Writes the table as CSV: "time_s," and the centre frequency in Hz of every bin 0 .. fftSize / 2,
// then per column its frame's start time in seconds and its magnitudes |X_k|, each line ending in
// "\n". Numbers are in the shortest form that reads back as the same double, with "." whatever the
// locale. Gives false, leaving the file unfinished, when progress asked to stop; a failed write
// throws through output.failWrite.
bool writeMagnitudeCsv(const MagnitudeTable& table, OutputFile& output, TaskProgress& progress);

// The bytes writeMagnitudeCsv writes for the table: exact for a table of up to 64 rows, which are
// all formatted; for a longer one the header exactly and the rows as 64 rows spread evenly over
// them average (numbers have no fixed length, so this is an estimate, not a bound).
std::uint64_t estimatedCsvBytes(const MagnitudeTable& table);

}  // namespace spectrum
