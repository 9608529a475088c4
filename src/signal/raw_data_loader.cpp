#include "signal/raw_data_loader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/app_error.h"
#include "common/str_to_int.h"
#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/read_only_file.h"
#include "signal/pcm_file_source.h"
#include "signal/signal_commit.h"

namespace spectrum {

namespace {

struct RawSignal {
  std::int32_t rate = 0;
  std::shared_ptr<const SampleSource> samples;
};

// Opens the file read-only (a viewer never writes, so read-only files load) and asks for the rate.
// Every value of the file (an odd last byte is none) is then read in place as it is needed.
std::optional<RawSignal> readDataFile(const std::string& fileName, LoadContext& context) {
  Dialogs& dialogs = context.dialogs;
  std::optional<ReadOnlyFile> file;
  try {
    file.emplace(fileName);
  } catch (const std::system_error& error) {
    throw AppError(openErrorMessage(error.code().value(), fileName));
  }

  // Opened before the rate is asked, and checked after: a file changed while the user types is
  // refused rather than shown from its new contents.
  RawSignal signal;
  signal.samples = openPcmFileSource(fileName, 0, file->size() / 2);
  const std::string offered = context.offeredRate.empty() ? std::string(kDefaultRate) : context.offeredRate;
  signal.rate = StrToInt(dialogs.inputBox(translate("RawDataLoader", kRateCaption),
                                          translate("RawDataLoader", kRatePrompt), offered));
  if (context.rateTaken) context.rateTaken(signal.rate);
  checkSourceUnchanged(*signal.samples);
  return signal;
}

}  // namespace

void openDataFile(SignalStore& store, const std::string& fileName, LoadContext& context) {
  // Nothing is written before the file has been opened and the rate given, so a failure leaves the
  // previous signal and its spectrogram as they were.
  std::optional<RawSignal> signal = readDataFile(fileName, context);
  if (!signal) return;
  commitSignal(store, signal->rate, std::move(signal->samples), context);
}

}  // namespace spectrum
