/*
 * Writes the magnitudes behind spectrogram columns as CSV text and estimates that text's size.
 * Both paths format through the same header and row helpers, so the estimate counts exactly the
 * bytes a write would produce for the rows it samples. Writing fills a string and flushes it to
 * the file once it passes about 1 MiB, checking progress every 256 rows.
 */
#include "export/magnitude_csv.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/frame_magnitudes.h"

namespace spectrum {

namespace {

// The text goes out in pieces of about this size: few writes, yet little memory for the widest rows.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// Rows between two looks at the progress: frequent enough for Cancel, rare enough to cost nothing.
constexpr std::int64_t kRowsPerReport = 256;
// Rows an estimate formats: every row of a table this short, an even sample of a longer one.
constexpr std::int64_t kEstimateRows = 64;

// std::to_chars gives the shortest round-trip form with "." regardless of locale; 32 bytes hold
// any double in that form.
void appendNumber(std::string& text, double value) {
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

void appendHeader(std::string& text, const MagnitudeTable& table) {
  const std::int32_t n = table.settings.fftSize;
  text += "time_s";
  // Bins 0 .. n / 2 inclusive: n = 1024 at 48000 Hz gives 513 columns, bin 1 at 46.875 Hz.
  for (std::int32_t k = 0; k <= n / 2; ++k) {
    text += ',';
    appendNumber(text, static_cast<double>(k) * table.sampleRate / n);
  }
  text += '\n';
}

void appendRow(std::string& text, const MagnitudeTable& table, std::int64_t column, FrameMagnitudes& frames,
               std::vector<double>& magnitudes) {
  frames.compute(table.signal, table.settings, column, magnitudes);
  // Start time is column * hop / rate: column 10 at hop 256 and 48000 Hz is about 0.0533 s.
  appendNumber(text, static_cast<double>(column * table.settings.hop()) / table.sampleRate);
  for (const double magnitude : magnitudes) {
    text += ',';
    appendNumber(text, magnitude);
  }
  text += '\n';
}

void writeOut(std::string& text, OutputFile& output) {
  if (std::fwrite(text.data(), 1, text.size(), output.stream()) != text.size()) output.failWrite(errno);
  text.clear();
}

}  // namespace

std::int64_t framedColumnCount(std::int64_t sampleCount, const AnalysisSettings& settings) {
  // Zero or negative settings give no columns rather than dividing by zero.
  if (settings.fftSize <= 0 || settings.shiftDivisor <= 0) return 0;
  return std::min(spectrogramWidth(sampleCount, settings), spectrogramFrameCount(sampleCount, settings));
}

std::uint64_t estimatedCsvBytes(const MagnitudeTable& table) {
  const std::int64_t total = std::max<std::int64_t>(table.endColumn - table.firstColumn, 0);
  std::string text;
  appendHeader(text, table);
  std::uint64_t bytes = text.size();
  if (total == 0) return bytes;
  FrameMagnitudes frames(table.settings.fftSize);
  std::vector<double> magnitudes;
  const std::int64_t sampled = std::min(total, kEstimateRows);
  std::uint64_t sampledBytes = 0;
  for (std::int64_t i = 0; i < sampled; ++i) {
    // Evenly through the columns, the first and the last among them.
    const std::int64_t column =
        table.firstColumn + (sampled == 1 ? 0 : static_cast<std::int64_t>(static_cast<__int128>(i) * (total - 1) / (sampled - 1)));
    text.clear();
    appendRow(text, table, column, frames, magnitudes);
    sampledBytes += text.size();
  }
  if (sampled == total) return bytes + sampledBytes;
  // Scales the sampled bytes by total / sampled, rounded to nearest.
  return bytes + static_cast<std::uint64_t>(static_cast<long double>(sampledBytes) * total / sampled + 0.5L);
}

bool writeMagnitudeCsv(const MagnitudeTable& table, OutputFile& output, TaskProgress& progress) {
  assert(table.sampleRate > 0);
  const std::int32_t n = table.settings.fftSize;
  const std::int64_t total = std::max<std::int64_t>(table.endColumn - table.firstColumn, 0);
  std::string text;
  // The extra room lets the row that crosses the flush threshold usually fit without reallocating.
  text.reserve(kFlushBytes + 64 * static_cast<std::size_t>(n));
  appendHeader(text, table);

  FrameMagnitudes frames(n);
  std::vector<double> magnitudes;
  for (std::int64_t done = 0; done < total; ++done) {
    // A stop returns at once: buffered text is not flushed, leaving the file unfinished.
    if (done % kRowsPerReport == 0) {
      progress.report(done, total);
      if (progress.stopRequested()) return false;
    }
    appendRow(text, table, table.firstColumn + done, frames, magnitudes);
    if (text.size() >= kFlushBytes) writeOut(text, output);
  }
  writeOut(text, output);
  progress.report(total, total);
  return true;
}

}  // namespace spectrum
