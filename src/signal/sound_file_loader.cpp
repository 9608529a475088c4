#include "signal/sound_file_loader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "common/app_error.h"
#include "common/number_format.h"
#include "common/translation.h"
#include "signal/block_cached_source.h"
#include "signal/pcm_file_source.h"
#include "signal/signal_commit.h"
#include "signal/sound_file_reader.h"
#include "signal/sound_source.h"
#include "signal/temporary_decode.h"

namespace spectrum {

namespace {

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
  std::shared_ptr<const SampleSource> samples;
};

// Opens the recording, asks for the channel and shows the report. A recording of integer samples
// that seeks exactly and holds the frames it declares is then read where it lies; any other is
// decoded once, under the progress, into a temporary file read from there. Gives nothing when the user cancels the
// channel question or the decoding.
std::optional<SoundSignal> readSoundFile(const std::string& fileName, LoadContext& context) {
  SoundFile file = openSoundHandle(fileName);
  // libsndfile cannot always tell the length (an Ogg file cut short); it is then found by reading.
  const bool known = lengthKnown(file.info);
  const SF_INFO info = file.info;

  const std::optional<int> channel = chooseChannel(info.channels, context.dialogs);
  if (!channel) return std::nullopt;

  SoundSignal signal;
  signal.rate = info.samplerate;
  std::int64_t frames = 0;
  std::int64_t clipped = 0;
  bool readInPlace = false;
  std::unique_ptr<BlockReader> reader;
  try {
    // Only float encodings hold values beyond full scale: they are read whole once, so that the
    // report can count the samples clipped.
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    const bool mayClip = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
    const bool seeks = seeksExactly(info) && !mayClip;
    if (seeks && holdsDeclaredLength(file)) {
      frames = info.frames;
      readInPlace = true;
      reader = std::make_unique<SoundFileReader>(std::move(file), *channel, frames);
    } else {
      // After a false claim of its length the handle may give nothing more: read from the start.
      if (seeks) file = openSoundHandle(fileName);
      std::optional<DecodedRecording> decoded;
      const bool finished = context.dialogs.runTask(translate("Loading", kReadingCaption), [&](TaskProgress& progress) {
        decoded = decodeToTemporaryFile(file, *channel, progress);
      });
      if (!finished || !decoded) return std::nullopt;
      frames = decoded->frames;
      clipped = decoded->clipped;
      reader = std::move(decoded->reader);
    }
    signal.samples = std::make_shared<const BlockCachedSource>(std::move(reader));
  } catch (const std::bad_alloc&) {
    throw AppError("Out of memory");
  }
  // A file that declares no samples loads as an empty signal; one that could not say how many
  // it holds and gives none is not a recording that can be shown.
  if (!known && frames == 0) throw unreadableSoundFile(translate("SoundFileLoader", "ни одного отсчёта не прочитано"));

  // Integer samples read in place never clip: the mean of full-scale values is within full scale.
  const SoundFileFacts facts = soundFileFacts(info, *channel, frames, clipped);
  context.dialogs.showMessage(soundFileReport(facts, context.decimalSeparator));
  // A file read in place that changed while the report was open is refused.
  if (readInPlace) checkSourceUnchanged(*signal.samples);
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

std::optional<int> chooseChannel(int channelCount, Dialogs& dialogs) {
  if (channelCount <= 1) return 0;
  const std::vector<std::string> items = channelItems(channelCount);
  const std::optional<int> item = dialogs.chooseItem(translate("SoundFileLoader", kChannelCaption),
                                                     channelPrompt(channelCount), items,
                                                     static_cast<int>(items.size()) - 1);
  if (!item || *item < 0 || *item >= static_cast<int>(items.size())) return std::nullopt;
  return channelOfItem(*item, channelCount);
}

SoundFileFacts soundFileFacts(const SF_INFO& info, int channel, std::int64_t frames, std::int64_t clipped) {
  SoundFileFacts facts;
  facts.format = formatName(info.format);
  facts.channelCount = info.channels;
  facts.bits = bitsOfEncoding(info.format);
  facts.rate = info.samplerate;
  facts.frames = frames;
  facts.channel = channel;
  facts.clipped = clipped;
  return facts;
}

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
