#include "signal/sound_file_loader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "common/app_error.h"
#include "common/number_format.h"
#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/read_only_file.h"
#include "signal/signal_commit.h"
#include "signal/sound_library_errors.h"

namespace spectrum {

namespace {

// Values per read: small enough for any channel count, large enough that calls cost nothing.
constexpr sf_count_t kValuesPerRead = 1 << 16;

std::string withoutTrailingStops(std::string text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.')) text.pop_back();
  return text;
}

AppError unreadable(const std::string& reason) {
  std::string message = translate("SoundFileLoader", "Не удалось прочитать звуковой файл: ");
  message += withoutTrailingStops(reason);
  return AppError(message);
}

// libsndfile reads through this, so that the file is opened the way every loader opens one: a
// FIFO or a device reads as empty instead of waiting, a folder fails to open. libsndfile is C:
// an I/O error is kept here and shows as a short read, never as an exception through it.
class SoundSource {
 public:
  explicit SoundSource(const std::string& fileName) : file_(fileName) {}

  static SF_VIRTUAL_IO callbacks() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* self) -> sf_count_t { return static_cast<SoundSource*>(self)->file_.size(); };
    io.seek = [](sf_count_t offset, int whence, void* self) { return static_cast<SoundSource*>(self)->seek(offset, whence); };
    io.read = [](void* data, sf_count_t count, void* self) { return static_cast<SoundSource*>(self)->read(data, count); };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* self) { return static_cast<SoundSource*>(self)->position_; };
    return io;
  }

  // The errno of the first failed read, 0 when none failed.
  int readError() const { return readError_; }
  std::int64_t size() const { return file_.size(); }

 private:
  sf_count_t seek(sf_count_t offset, int whence) {
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = position_;
    if (whence == SEEK_END) base = file_.size();
    if (offset < -base || (offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset)) return -1;
    position_ = base + offset;
    return position_;
  }

  sf_count_t read(void* data, sf_count_t count) {
    if (count <= 0 || readError_ != 0) return 0;
    try {
      const std::size_t got = file_.readAt(position_, data, static_cast<std::size_t>(count));
      position_ += static_cast<sf_count_t>(got);
      return static_cast<sf_count_t>(got);
    } catch (const std::system_error& error) {
      readError_ = error.code().value();
      return 0;
    }
  }

  ReadOnlyFile file_;
  sf_count_t position_ = 0;
  int readError_ = 0;
};

struct SoundFileCloser {
  void operator()(SNDFILE* handle) const { sf_close(handle); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

std::string formatName(int format) {
  SF_FORMAT_INFO major{};
  major.format = format & SF_FORMAT_TYPEMASK;
  SF_FORMAT_INFO subtype{};
  subtype.format = format & SF_FORMAT_SUBMASK;
  const bool knownMajor = sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0;
  const bool knownSubtype = sf_command(nullptr, SFC_GET_FORMAT_INFO, &subtype, sizeof subtype) == 0;
  std::string name = knownMajor ? major.name : "?";
  if (knownSubtype) {
    name += ", ";
    name += subtype.name;
  }
  return name;
}

int bitsOfEncoding(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_DPCM_8:
      return 8;
    case SF_FORMAT_DWVW_12:
      return 12;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16:
      return 16;
    case SF_FORMAT_ALAC_20:
      return 20;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_24:
      return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_ALAC_32:
      return 32;
    case SF_FORMAT_DOUBLE:
      return 64;
    default:
      return 0;  // ADPCM, GSM, Vorbis, Opus, MPEG: no fixed width per sample
  }
}

struct SoundSignal {
  std::int32_t rate = 0;
  std::vector<std::int16_t> samples;
};

// Room for the length the file declares, so that a long recording is read without copies. A
// damaged header may declare far more than the file holds: when the system refuses that much, the
// samples grow as they come instead, and only a recording that really is too large runs out.
std::vector<std::int16_t> reserveSamples(std::int64_t frames) {
  std::vector<std::int16_t> samples;
  try {
    samples.reserve(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)));
  } catch (const std::bad_alloc&) {
    samples.reserve(std::size_t{1} << 20);
  }
  return samples;
}

// Reads every frame, in pieces, into one 16-bit sample each, telling progress how far it has come.
// Returns the number clipped, or nothing when the user cancelled.
std::optional<std::int64_t> readFrames(SNDFILE* handle, const SoundSource& source, const SF_INFO& info, int channel,
                                       std::vector<std::int16_t>& samples, TaskProgress& progress) {
  const sf_count_t framesPerRead = std::max<sf_count_t>(1, kValuesPerRead / info.channels);
  std::vector<double> values(static_cast<std::size_t>(framesPerRead * info.channels));
  std::int64_t clipped = 0;
  const std::int64_t declared = info.frames >= 0 && info.frames != SF_COUNT_MAX ? info.frames : 0;
  while (true) {
    if (progress.stopRequested()) return std::nullopt;
    const sf_count_t got = sf_readf_double(handle, values.data(), framesPerRead);
    if (got <= 0) break;
    // A length the header understated is caught here, before the store could not hold it.
    checkSignalLength(static_cast<std::int64_t>(samples.size()) + got);
    const std::size_t start = samples.size();
    samples.resize(start + static_cast<std::size_t>(got));
    clipped += convertFrames(std::span<const double>(values.data(), static_cast<std::size_t>(got * info.channels)),
                             info.channels, channel, std::span<std::int16_t>(samples).subspan(start));
    progress.report(static_cast<std::int64_t>(samples.size()), declared);
  }
  if (source.readError() != 0) throw unreadable(systemErrorText(source.readError()));
  if (const int code = sf_error(handle); code != SF_ERR_NO_ERROR) {
    throw unreadable(soundLibraryReason(code, sf_strerror(handle)));
  }
  // A header that promised more than came would leave its promise allocated in the store.
  if (samples.capacity() - samples.size() > samples.size() / 8) samples.shrink_to_fit();
  return clipped;
}

// Opens the recording, asks for the channel, reads it and shows the report. Gives nothing when
// the user cancels the channel question or the reading. The file is closed on return, before the store changes.
std::optional<SoundSignal> readSoundFile(const std::string& fileName, LoadContext& context) {
  std::optional<SoundSource> source;
  try {
    source.emplace(fileName);
  } catch (const std::system_error& error) {
    throw AppError(cannotOpenFileMessage(error.code().value(), fileName));
  }

  SF_VIRTUAL_IO io = SoundSource::callbacks();
  SF_INFO info{};
  const SoundFileHandle handle(sf_open_virtual(&io, SFM_READ, &info, &*source));
  if (!handle) {
    if (source->readError() != 0) throw unreadable(systemErrorText(source->readError()));
    throw unreadable(soundLibraryReason(sf_error(nullptr), sf_strerror(nullptr)));
  }
  if (info.channels < 1) throw unreadable(translate("SoundFileLoader", "в файле нет ни одного канала"));
  // libsndfile cannot always tell the length (an Ogg file cut short); it is then found by reading.
  const bool lengthKnown = info.frames >= 0 && info.frames != SF_COUNT_MAX;
  if (lengthKnown) checkSignalLength(info.frames);

  int channel = info.channels == 1 ? 0 : kMeanOfChannels;
  if (info.channels > 1) {
    const std::vector<std::string> items = channelItems(info.channels);
    const std::optional<int> item =
        context.dialogs.chooseItem(translate("SoundFileLoader", kChannelCaption), channelPrompt(info.channels), items,
                                   static_cast<int>(items.size()) - 1);
    if (!item || *item < 0 || *item >= static_cast<int>(items.size())) return std::nullopt;
    channel = channelOfItem(*item, info.channels);
  }

  SoundSignal signal;
  signal.rate = info.samplerate;
  SoundFileFacts facts;
  try {
    // A header may claim far more frames than its file could hold; no codec the loader meets packs
    // more than a few frames into a byte, so the room reserved is bounded by the file's size.
    constexpr std::int64_t kMostFramesPerByte = 16;
    signal.samples = reserveSamples(lengthKnown ? std::min<std::int64_t>(info.frames, kMostFramesPerByte * source->size()) : 0);
    std::optional<std::int64_t> clipped;
    const bool finished = context.dialogs.runTask(translate("Loading", kReadingCaption), [&](TaskProgress& progress) {
      clipped = readFrames(handle.get(), *source, info, channel, signal.samples, progress);
    });
    if (!finished || !clipped) return std::nullopt;
    facts.clipped = *clipped;
  } catch (const std::bad_alloc&) {
    throw AppError("Out of memory");
  }
  // A file that declares no samples loads as an empty signal; one that could not say how many
  // it holds and gives none is not a recording that can be shown.
  if (!lengthKnown && signal.samples.empty())
    throw unreadable(translate("SoundFileLoader", "ни одного отсчёта не прочитано"));

  facts.format = formatName(info.format);
  facts.channelCount = info.channels;
  facts.bits = bitsOfEncoding(info.format);
  facts.rate = info.samplerate;
  facts.frames = static_cast<std::int64_t>(signal.samples.size());
  facts.channel = channel;
  context.dialogs.showMessage(soundFileReport(facts, context.decimalSeparator));
  return signal;
}

}  // namespace

Sample16 toSample16(double fullScale) {
  if (std::isnan(fullScale)) return {0, true};
  const bool clipped = fullScale > 1.0 || fullScale < -1.0;
  // Halves go to the even neighbour under the default rounding mode, which nothing here changes.
  const double scaled = std::nearbyint(std::clamp(fullScale, -1.0, 1.0) * 32768.0);
  return {static_cast<std::int16_t>(std::min(scaled, 32767.0)), clipped};
}

std::int64_t convertFrames(std::span<const double> interleaved, int channelCount, int channel,
                           std::span<std::int16_t> out) {
  const auto step = static_cast<std::size_t>(channelCount);
  std::int64_t clipped = 0;
  for (std::size_t frame = 0; frame < out.size(); ++frame) {
    const double* values = interleaved.data() + frame * step;
    double value = 0;
    if (channel == kMeanOfChannels) {
      for (std::size_t c = 0; c < step; ++c) value += values[c];
      value /= static_cast<double>(channelCount);
    } else {
      value = values[channel];
    }
    const Sample16 sample = toSample16(value);
    out[frame] = sample.value;
    clipped += sample.clipped ? 1 : 0;
  }
  return clipped;
}

void checkSignalLength(std::int64_t frames) {
  if (frames <= kMaxSignalSamples) return;
  std::string message = translate("SoundFileLoader", "Слишком длинная запись: ");
  message += std::to_string(frames);
  message += translate("SoundFileLoader", " отсчётов, а можно не больше ");
  message += std::to_string(kMaxSignalSamples);
  throw AppError(message);
}

std::vector<std::string> channelItems(int channelCount) {
  std::vector<std::string> items;
  for (int channel = 1; channel <= channelCount; ++channel)
    items.push_back(translate("SoundFileLoader", "Канал ") + std::to_string(channel));
  items.push_back(translate("SoundFileLoader", "Среднее всех каналов"));
  return items;
}

std::string channelPrompt(int channelCount) {
  std::string prompt = translate("SoundFileLoader", "Каналов в файле: ");
  prompt += std::to_string(channelCount);
  prompt += translate("SoundFileLoader", ". Показать:");
  return prompt;
}

int channelOfItem(int item, int channelCount) { return item < channelCount ? item : kMeanOfChannels; }

std::string soundFileReport(const SoundFileFacts& facts, std::string_view decimalSeparator) {
  std::string report;
  report += translate("FileReport", "Формат=") + facts.format + "\r";
  report += translate("FileReport", "Каналов=") + std::to_string(facts.channelCount) + "\r";
  report += translate("FileReport", "Бит=") + (facts.bits > 0 ? std::to_string(facts.bits) : std::string("—")) + "\r";
  report += translate("FileReport", "Дискретизация=") + std::to_string(facts.rate) + "\r";
  std::string duration;
  // Whole milliseconds as the WAV report writes them; frames < 2^31 keeps 1000 * frames in range.
  if (facts.rate > 0) duration = formatThousandths(1000 * facts.frames / facts.rate, decimalSeparator);
  report += translate("FileReport", "Продолжительность (с)=") + duration + "\r";
  report += translate("FileReport", "Длина (отсчётов)=") + std::to_string(facts.frames) + "\r";
  if (facts.channelCount > 1) {
    const std::string channel =
        facts.channel == kMeanOfChannels ? translate("FileReport", "среднее") : std::to_string(facts.channel + 1);
    report += translate("FileReport", "Канал=") + channel + "\r";
  }
  if (facts.clipped > 0)
    report += translate("FileReport", "Ограничено отсчётов=") + std::to_string(facts.clipped) + "\r";
  return report;
}

void openSoundFile(SignalStore& store, const std::string& fileName, LoadContext& context) {
  std::optional<SoundSignal> signal = readSoundFile(fileName, context);
  if (!signal) return;
  commitSignal(store, signal->rate, std::move(signal->samples), context);
}

}  // namespace spectrum
