#pragma once

#include <sndfile.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "signal/block_reader.h"
#include "signal/sound_source.h"

namespace spectrum {

// Whether libsndfile reads any frame of a recording of this format by seeking to it, exactly
// and without decoding what comes before: uncompressed integer, float and A-law/µ-law samples in
// WAV (plain and extensible), Wave64, RF64, AIFF, CAF, AU and raw files, and FLAC; the file must
// be seekable and say its length. Ogg Vorbis and Opus, MPEG, ALAC and the ADPCM, GSM and other
// codecs are decoded from their start instead.
bool seeksExactly(const SF_INFO& info);

// Whether the recording really holds the frames it declares and gives a seek what a read gives:
// reads its first frames from the start, its last one after a seek, and the first ones again
// after a seek back. A header may claim more than its file holds (a FLAC stream's total is only a
// claim), and a malformed one may place the data elsewhere for a seek than for a read. When it
// holds them, leaves the handle at the start; otherwise the handle may give nothing more, and the
// file is opened again to be read.
bool holdsDeclaredLength(SoundFile& file);

// The samples of a recording read where they lie: each block is sought and read in libsndfile
// and made 16-bit samples of the chosen channel, or the mean, by convertFrames, so that they are
// exactly the samples a full read gives. Meant for formats that seeksExactly. One handle serves
// one read at a time; parallel reads wait for each other. A block that starts where the last one
// ended is read on without a seek, so that reading in order costs a FLAC decoder no restarts.
class SoundFileReader final : public BlockReader {
 public:
  // Takes over an open recording; count is the frames it declares (or fewer).
  SoundFileReader(SoundFile file, int channel, std::int64_t count);

  std::int64_t count() const override { return count_; }

  // Throws FileChangedError when the file was truncated, rewritten, replaced or deleted since it
  // was opened, and AppError with the reason when a read fails on a file that did not change.
  void readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const override;

 private:
  mutable std::mutex mutex_;
  mutable SoundFile file_;
  mutable std::vector<double> values_;
  mutable std::int64_t position_ = -1;  // the frame the handle reads next; -1 when not known
  int channel_;
  std::int64_t count_;
};

}  // namespace spectrum
