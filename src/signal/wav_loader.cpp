#include "signal/wav_loader.h"

#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/app_error.h"
#include "common/number_format.h"
#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/read_only_file.h"
#include "signal/pcm_file_source.h"
#include "signal/signal_commit.h"
#include "signal/tag_text.h"

namespace spectrum {

namespace {

std::uint16_t readU16(std::span<const std::uint8_t, kWaveHeaderSize> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::int32_t readI32(std::span<const std::uint8_t, kWaveHeaderSize> bytes, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<std::int32_t>(value);
}

std::string readTag(std::span<const std::uint8_t, kWaveHeaderSize> bytes, std::size_t offset) {
  return tagText(bytes.subspan(offset).first<4>());
}

// The duration in milliseconds, or nothing when the byte rate is 0. |1000 * dataSize| stays below
// 2^41, so neither the product nor the quotient (even by -1) can leave 64 bits.
std::optional<std::int64_t> durationMilliseconds(const WaveHeader& header) {
  if (header.bytesPerSecond == 0) return std::nullopt;
  return 1000 * static_cast<std::int64_t>(header.dataSize) / static_cast<std::int64_t>(header.bytesPerSecond);
}

struct WaveSignal {
  std::int32_t rate = 0;
  std::shared_ptr<const SampleSource> samples;
};

// Opens the file and shows the report; the dataSize / 2 samples after the header are then read in
// place as they are needed (those the file does not hold read as 0). Gives nothing when the header
// is rejected.
std::optional<WaveSignal> readWaveFile(const std::string& fileName, LoadContext& context, LoadOutcome& outcome) {
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(fileName);
  } catch (const std::system_error& error) {
    throw AppError(cannotOpenFileMessage(error.code().value(), fileName));
  }

  std::array<std::uint8_t, kWaveHeaderSize> bytes{};
  std::size_t got = 0;
  try {
    got = file->readAt(0, bytes.data(), bytes.size());
  } catch (const std::system_error&) {
    throw AppError("Stream read error");
  }
  if (got != bytes.size()) throw AppError("Stream read error");

  const WaveHeader header = parseWaveHeader(bytes);
  const std::string report = headerReport(header, context.decimalSeparator);
  if (!headerAccepted(header)) {
    context.dialogs.showMessage(report + "\r" + translate("WavLoader", kWrongFormat.data()));
    outcome = LoadOutcome::kRejected;
    return std::nullopt;
  }
  // Opened before the report is shown, and checked after it: a file changed while the user reads
  // the report is refused rather than shown from its new contents.
  WaveSignal signal{header.samplesPerSecond, openPcmFileSource(fileName, kWaveHeaderSize, header.dataSize / 2)};
  context.dialogs.showMessage(report);
  checkSourceUnchanged(*signal.samples);
  return signal;
}

}  // namespace

WaveHeader parseWaveHeader(std::span<const std::uint8_t, kWaveHeaderSize> bytes) {
  WaveHeader header;
  header.riffTag = readTag(bytes, 0);
  header.waveTag = readTag(bytes, 8);
  header.fmtTag = readTag(bytes, 12);
  header.channelCount = readU16(bytes, 22);
  header.samplesPerSecond = readI32(bytes, 24);
  header.bytesPerSecond = readI32(bytes, 28);
  header.bitsPerSample = readU16(bytes, 34);
  header.dataTag = readTag(bytes, 36);
  header.dataSize = readI32(bytes, 40);
  return header;
}

std::string headerReport(const WaveHeader& header, std::string_view decimalSeparator) {
  const std::optional<std::int64_t> milliseconds = durationMilliseconds(header);
  std::string report;
  report += translate("FileReport", "Маркер1=") + header.riffTag + "\r";
  report += translate("FileReport", "Маркер2=") + header.waveTag + "\r";
  report += translate("FileReport", "Маркер3=") + header.fmtTag + "\r";
  report += translate("FileReport", "Маркер4=") + header.dataTag + "\r";
  report += translate("FileReport", "Каналов=") + std::to_string(header.channelCount) + "\r";
  report += translate("FileReport", "Бит=") + std::to_string(header.bitsPerSample) + "\r";
  report += translate("FileReport", "Дискретизация=") + std::to_string(header.samplesPerSecond) + "\r";
  // A byte rate of 0 gives no duration: the line keeps its label and shows no value.
  report += translate("FileReport", "Продолжительность (с)=") +
            (milliseconds ? formatThousandths(*milliseconds, decimalSeparator) : "") + "\r";
  report += translate("FileReport", "Длина (байт)=") + std::to_string(header.dataSize) + "\r";
  return report;
}

bool headerAccepted(const WaveHeader& header) {
  return header.riffTag == "RIFF" && header.waveTag == "WAVE" && header.dataTag == "data" &&
         header.channelCount == 1 && header.bitsPerSample == 16 && header.dataSize > 0;
}

LoadOutcome openWaveFile(SignalStore& store, const std::string& fileName, LoadContext& context) {
  LoadOutcome outcome = LoadOutcome::kLoaded;
  std::optional<WaveSignal> signal = readWaveFile(fileName, context, outcome);
  if (!signal) return outcome;
  commitSignal(store, signal->rate, std::move(signal->samples), context);
  return LoadOutcome::kLoaded;
}

}  // namespace spectrum
