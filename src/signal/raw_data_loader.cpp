#include "signal/raw_data_loader.h"

#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/app_error.h"
#include "common/str_to_int.h"
#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/read_only_file.h"
#include "signal/sample_reading.h"
#include "signal/signal_commit.h"

namespace spectrum {

namespace {

struct RawSignal {
  std::int32_t rate = 0;
  std::vector<std::int16_t> samples;
};

// Every value of the file, read while the user sees the progress; nothing when the user cancelled.
std::optional<std::vector<std::int16_t>> readValues(const ReadOnlyFile& file, Dialogs& dialogs) {
  const std::int64_t count = file.size() / 2;  // an odd last byte is no value
  // sampleCount is 32-bit: a longer signal cannot be held.
  if (count > std::numeric_limits<std::int32_t>::max()) throw AppError("Out of memory");

  std::optional<SampleRead> read;
  try {
    const bool finished = dialogs.runTask(translate("Loading", kReadingCaption), [&](TaskProgress& progress) {
      read = readSamples(file, 0, count, progress);
    });
    if (!finished) read.reset();
  } catch (const std::bad_alloc&) {
    throw AppError("Out of memory");
  } catch (const std::system_error& error) {
    throw AppError(ioErrorMessage(error.code().value()));
  }
  if (!read) return std::nullopt;
  if (read->bytesRead != read->samples.size() * sizeof(std::int16_t)) throw AppError(kReadBeyondEnd);
  return std::move(read->samples);
}

// Opens the file read-only (a viewer never writes, so read-only files load), asks for the rate
// and reads every value into a new buffer; nothing when the user cancelled the read. The file is
// closed on return, before the store changes.
std::optional<RawSignal> readDataFile(const std::string& fileName, LoadContext& context) {
  Dialogs& dialogs = context.dialogs;
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(fileName);
  } catch (const std::system_error& error) {
    throw AppError(openErrorMessage(error.code().value(), fileName));
  }

  RawSignal signal;
  const std::string offered = context.offeredRate.empty() ? std::string(kDefaultRate) : context.offeredRate;
  signal.rate = StrToInt(dialogs.inputBox(translate("RawDataLoader", kRateCaption),
                                          translate("RawDataLoader", kRatePrompt), offered));
  if (context.rateTaken) context.rateTaken(signal.rate);
  std::optional<std::vector<std::int16_t>> values = readValues(*file, dialogs);
  if (!values) return std::nullopt;
  signal.samples = std::move(*values);
  return signal;
}

}  // namespace

void openDataFile(SignalStore& store, const std::string& fileName, LoadContext& context) {
  // Nothing is written before the whole file has been read, so a failure or a cancel leaves the
  // previous signal and its spectrogram as they were.
  std::optional<RawSignal> signal = readDataFile(fileName, context);
  if (!signal) return;
  commitSignal(store, signal->rate, std::move(signal->samples), context);
}

}  // namespace spectrum
