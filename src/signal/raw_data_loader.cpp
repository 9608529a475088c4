#include "signal/raw_data_loader.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/app_error.h"
#include "common/str_to_int.h"
#include "signal/io_error_text.h"
#include "signal/read_only_file.h"

namespace spectrum {

namespace {

struct RawSignal {
  std::int32_t rate = 0;
  std::vector<std::int16_t> samples;
};

std::vector<std::int16_t> readValues(const ReadOnlyFile& file) {
  const std::int64_t count = file.size() / 2;  // an odd last byte is no value
  // sampleCount is 32-bit: a longer signal cannot be held.
  if (count > std::numeric_limits<std::int32_t>::max()) throw AppError("Out of memory");

  std::vector<std::int16_t> values;
  try {
    values.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    throw AppError("Out of memory");
  }
  const std::size_t byteCount = values.size() * sizeof(std::int16_t);
  std::size_t got = 0;
  try {
    got = file.readAt(0, values.data(), byteCount);
  } catch (const std::system_error& error) {
    throw AppError(ioErrorMessage(error.code().value()));
  }
  if (got != byteCount) throw AppError(kReadBeyondEnd);

  if constexpr (std::endian::native == std::endian::big) {
    for (std::int16_t& value : values) {
      const auto bits = static_cast<std::uint16_t>(value);
      value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 8 | bits << 8));
    }
  }
  return values;
}

// Opens the file read-only (a viewer never writes, so read-only files load), asks for the rate
// and reads every value into a new buffer. The file is closed on return, before the store changes.
RawSignal readDataFile(const std::string& fileName, Dialogs& dialogs) {
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(fileName);
  } catch (const std::system_error& error) {
    throw AppError(openErrorMessage(error.code().value(), fileName));
  }

  RawSignal signal;
  signal.rate = StrToInt(dialogs.inputBox(kRateCaption, kRatePrompt, kDefaultRate));
  signal.samples = readValues(*file);
  return signal;
}

}  // namespace

void openDataFile(SignalStore& store, const std::string& fileName, LoadContext& context) {
  RawSignal signal = readDataFile(fileName, context.dialogs);

  // Nothing is written before the whole file is in hand, so a failure above leaves the previous
  // signal and its spectrogram as they were. fftData is sized first as the one write that could fail.
  store.fftData.resize(2 * static_cast<std::size_t>(store.fftSize));
  store.sampleCount = static_cast<std::int32_t>(signal.samples.size());
  store.samples = std::move(signal.samples);
  store.sampleRate = signal.rate;
  store.fftSize = 0;
  store.shiftDivisor = 0;
  context.makeFFT();
  context.showFFT();
}

}  // namespace spectrum
