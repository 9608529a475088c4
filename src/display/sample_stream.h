#pragma once

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace spectrum {

class SampleSource;

// Samples [firstSample, endSample) of a source as a sequential device of 16-bit bytes, which an
// audio output pulls from. It reads a chunk at a time as the output asks, so that what is held in
// memory is one chunk, however long the range. A read that fails ends the stream where it failed
// and keeps the user's message for the owner to take; nothing is thrown through the device.
class SampleStream : public QIODevice {
 public:
  SampleStream(std::shared_ptr<const SampleSource> source, std::int64_t firstSample, std::int64_t endSample,
               std::int64_t chunkSamples);

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  bool atEnd() const override;

  // The message of the read that ended the stream early, once; nothing before such a read, and
  // nothing again after it was taken.
  std::optional<std::string> takeFailure();

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // Reads the next chunk when the last is used up; false at the end or after a failed read.
  bool fillChunk();
  qint64 remainingBytesLocked() const;

  std::shared_ptr<const SampleSource> source_;
  std::int64_t endSample_;
  std::int64_t chunkSamples_;
  mutable std::mutex mutex_;  // the output may pull from its own thread
  std::int64_t nextSample_;   // the first sample not yet in a chunk
  std::vector<std::int16_t> chunk_;
  std::size_t chunkOffset_ = 0;  // bytes of the chunk already given out
  bool failed_ = false;
  std::optional<std::string> failure_;
};

}  // namespace spectrum
