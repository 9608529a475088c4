#pragma once

#include <sndfile.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/dialogs.h"
#include "common/translation.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"

namespace spectrum {

// Which channel of a recording becomes the signal: a channel index from 0, or their mean.
inline constexpr int kMeanOfChannels = -1;

inline constexpr const char* kChannelCaption = SPECTRUM_TRANSLATABLE("SoundFileLoader", "Выбор канала");

// A sample given as a fraction of full scale (libsndfile's normalised doubles: every integer
// format's most negative value is -1) made a 16-bit sample: times 32768, rounded to the nearest
// integer with halves to the even one, limited to -32768 .. 32767. Clipped means the value lay
// beyond full scale (|value| > 1) or was no number at all (NaN, which becomes 0); +1 itself becomes
// 32767 without counting as clipped, as does every 24- or 32-bit value that rounds up to 32768.
struct Sample16 {
  std::int16_t value = 0;
  bool clipped = false;
};
Sample16 toSample16(double fullScale);

// Makes one 16-bit sample per frame of interleaved full-scale values: the chosen channel, or the
// mean of all channels (averaged before the rounding). out holds one element per frame. Returns
// how many of the samples were clipped.
std::int64_t convertFrames(std::span<const double> interleaved, int channelCount, int channel,
                           std::span<std::int16_t> out);

// The items of the channel question, one per channel and the mean last; the mean is the default.
std::vector<std::string> channelItems(int channelCount);
// The prompt above them.
std::string channelPrompt(int channelCount);
// The channel (or kMeanOfChannels) that an item of channelItems stands for.
int channelOfItem(int item, int channelCount);
// The channel (or kMeanOfChannels) the user chooses of several: asks with channelItems and
// channelPrompt, the mean offered. A mono recording gives channel 0 without asking; cancelling,
// or an answer that is no item, gives nothing.
std::optional<int> chooseChannel(int channelCount, Dialogs& dialogs);

// What the report tells of a recording after it has been read.
struct SoundFileFacts {
  std::string format;           // the container's and the encoding's names, as libsndfile gives them
  int channelCount = 0;
  int bits = 0;                 // bits per sample of the encoding; 0 where it has none (lossy codecs)
  std::int32_t rate = 0;        // Hz
  std::int64_t frames = 0;      // samples per channel, as read
  int channel = kMeanOfChannels;
  std::int64_t clipped = 0;
};

// The facts of a recording open in libsndfile, with the channel chosen and what reading it found.
SoundFileFacts soundFileFacts(const SF_INFO& info, int channel, std::int64_t frames, std::int64_t clipped);

// The report shown before the picture, every line ended by a single "\r": Формат=, Каналов=,
// Бит= (a dash where the encoding has no width), Дискретизация=, Продолжительность (с)=
// (milliseconds truncated; empty without a rate), Длина (отсчётов)=; then, only for several
// channels, Канал= (the number from 1, or "среднее"), and only when some were clipped,
// Ограничено отсчётов=.
std::string soundFileReport(const SoundFileFacts& facts, std::string_view decimalSeparator);

// Loads any recording libsndfile reads (WAV of every layout, FLAC, Ogg Vorbis and Opus, AIFF,
// CAF, MP3, ...). Several channels: asks which one, or their mean; cancelling ends the load with
// nothing changed. Integer samples that seek exactly are read in place as they are needed; any
// other recording is first decoded, under a progress that can be cancelled, into a temporary file.
// Shows the report, then commits the source to the store as the other loaders do. A failure
// throws AppError with the user's message and leaves the store exactly as it was.
void openSoundFile(SignalStore& store, const std::string& fileName, LoadContext& context);

}  // namespace spectrum
