#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/translation.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"

namespace spectrum {

inline constexpr std::size_t kWaveHeaderSize = 44;

// The canonical 44-byte header as read; the three 32-bit fields that are used are signed.
struct WaveHeader {
  std::string riffTag;   // tags: the bytes up to the first zero byte, shown as text
  std::string waveTag;
  std::string fmtTag;
  std::string dataTag;
  std::uint16_t channelCount = 0;
  std::uint16_t bitsPerSample = 0;
  std::int32_t samplesPerSecond = 0;
  std::int32_t bytesPerSecond = 0;
  std::int32_t dataSize = 0;
};

WaveHeader parseWaveHeader(std::span<const std::uint8_t, kWaveHeaderSize> bytes);

// The nine-line report, every line ended by a single "\r".
std::string headerReport(const WaveHeader& header, std::string_view decimalSeparator);

// RIFF, WAVE, data (exact), one channel, 16 bits, dataSize > 0.
bool headerAccepted(const WaveHeader& header);

// Appended to the report (after one more "\r") when the header is rejected.
inline constexpr std::string_view kWrongFormat = SPECTRUM_TRANSLATABLE("WavLoader", "Файл не подходит по формату!");

// How a WAV load that did not fail ended.
enum class LoadOutcome {
  kLoaded,    // the signal is in the store and context's steps have run
  kRejected,  // the header is not in the accepted format; the user was shown why
};

// Loads a canonical mono 16-bit WAV file into the store, talking to the user through context; its
// samples are read in place as they are needed. A rejected header shows the report and the
// rejection and changes nothing; a failure throws AppError with the user's message and leaves the
// store as it was.
LoadOutcome openWaveFile(SignalStore& store, const std::string& fileName, LoadContext& context);

}  // namespace spectrum
