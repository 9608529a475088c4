#include "signal/sound_file_reader.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "signal/sample_source.h"
#include "signal/sound_file_loader.h"

namespace spectrum {

namespace {

// Values per read of libsndfile: the buffer of doubles a read needs stays small for any block.
constexpr std::int64_t kValuesPerRead = 1 << 16;

bool containerSeeksExactly(int major) {
  switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
    case SF_FORMAT_AU:
    case SF_FORMAT_RAW:
      return true;
    default:
      return false;
  }
}

bool encodingSeeksExactly(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool seeksExactly(const SF_INFO& info) {
  if (info.seekable == 0 || !lengthKnown(info) || info.channels < 1) return false;
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  if (major == SF_FORMAT_FLAC) return true;  // libFLAC seeks to the exact sample
  return containerSeeksExactly(major) && encodingSeeksExactly(subtype);
}

bool holdsDeclaredLength(SoundFile& file) {
  SNDFILE* handle = file.handle.get();
  const std::int64_t frames = file.info.frames;
  if (frames <= 0) return sf_seek(handle, 0, SEEK_SET) == 0;
  // The first frames read from the start, then again after a seek there: a damaged stream or a
  // malformed header may give a seek other frames than a read from the start, or frames that a
  // read from the start never reaches.
  constexpr std::int64_t kCompared = 256;
  const std::int64_t compared = std::min(frames, kCompared);
  const auto values = static_cast<std::size_t>(compared * file.info.channels);
  std::vector<double> fromStart(values);
  std::vector<double> afterSeek(values);
  std::vector<double> last(static_cast<std::size_t>(file.info.channels));
  const bool holds = sf_readf_double(handle, fromStart.data(), compared) == compared &&
                     sf_seek(handle, frames - 1, SEEK_SET) == frames - 1 &&
                     sf_readf_double(handle, last.data(), 1) == 1 && sf_seek(handle, 0, SEEK_SET) == 0 &&
                     sf_readf_double(handle, afterSeek.data(), compared) == compared &&
                     std::equal(fromStart.begin(), fromStart.end(), afterSeek.begin(), [](double a, double b) {
                       return a == b || (std::isnan(a) && std::isnan(b));
                     });
  return sf_seek(handle, 0, SEEK_SET) == 0 && holds;
}

SoundFileReader::SoundFileReader(SoundFile file, int channel, std::int64_t count)
    : file_(std::move(file)), channel_(channel), count_(std::max<std::int64_t>(count, 0)) {}

void SoundFileReader::readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  if (n <= 0) return;
  const std::lock_guard lock(mutex_);
  const SoundSource& source = *file_.source;
  if (!source.unchanged()) throw FileChangedError(source.fileName());
  SNDFILE* handle = file_.handle.get();
  const int channels = file_.info.channels;
  const std::int64_t framesPerRead = std::max<std::int64_t>(1, kValuesPerRead / channels);
  values_.resize(static_cast<std::size_t>(framesPerRead * channels));
  // The header is read at the open and never again: a failure here is the file's, or the system's.
  const auto fail = [&] {
    position_ = -1;
    if (!source.unchanged()) throw FileChangedError(source.fileName());
    throw soundReadFailure(file_);
  };
  if (position_ != first && sf_seek(handle, first, SEEK_SET) != first) fail();
  position_ = first;
  for (std::int64_t done = 0; done < n;) {
    const std::int64_t want = std::min(framesPerRead, n - done);
    const sf_count_t got = sf_readf_double(handle, values_.data(), want);
    if (got != want) fail();
    convertFrames(std::span<const double>(values_.data(), static_cast<std::size_t>(got * channels)), channels,
                  channel_, std::span<std::int16_t>(out + done, static_cast<std::size_t>(got)));
    done += got;
    position_ += got;
  }
}

}  // namespace spectrum
