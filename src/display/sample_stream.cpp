/*
 * Serves a source's samples to a pulling reader. readData copies bytes out of the current chunk
 * and calls fillChunk to read the next one once every byte of it has been given out. The reading
 * side and the size queries take the same mutex. The count of remaining bytes is the chunk's
 * unread bytes plus two bytes for each sample not yet read. A read that throws sets failed_, after
 * which no bytes remain, and its message waits for takeFailure.
 */
#include "display/sample_stream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "common/failure_message.h"
#include "signal/sample_source.h"

namespace spectrum {

// An end before the start is raised to the start, so the range is empty instead of negative. A
// chunk size below 1 becomes 1, so each fillChunk moves nextSample_ forward.
SampleStream::SampleStream(std::shared_ptr<const SampleSource> source, std::int64_t firstSample,
                           std::int64_t endSample, std::int64_t chunkSamples)
    : source_(std::move(source)),
      endSample_(std::max(endSample, firstSample)),
      chunkSamples_(std::max<std::int64_t>(chunkSamples, 1)),
      nextSample_(firstSample) {}

qint64 SampleStream::remainingBytesLocked() const {
  if (failed_) return 0;
  const auto inChunk = static_cast<qint64>(chunk_.size() * sizeof(std::int16_t) - chunkOffset_);
  return inChunk + static_cast<qint64>((endSample_ - nextSample_) * std::int64_t{sizeof(std::int16_t)});
}

qint64 SampleStream::bytesAvailable() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The device's own count covers bytes it has already read ahead into its buffer and not yet
  // handed on.
  return remainingBytesLocked() + QIODevice::bytesAvailable();
}

bool SampleStream::atEnd() const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (remainingBytesLocked() > 0) return false;
  }
  // Bytes read ahead into the device's own buffer are still to come.
  return QIODevice::bytesAvailable() == 0;
}

std::optional<std::string> SampleStream::takeFailure() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(failure_, std::nullopt);
}

bool SampleStream::fillChunk() {
  if (failed_) return false;
  // A chunk only partly copied by one readData call goes on in the next one before any new read
  // happens.
  if (chunkOffset_ < chunk_.size() * sizeof(std::int16_t)) return true;
  if (nextSample_ >= endSample_) return false;
  const std::int64_t count = std::min(chunkSamples_, endSample_ - nextSample_);
  chunk_.resize(static_cast<std::size_t>(count));
  chunkOffset_ = 0;
  try {
    source_->read(nextSample_, count, chunk_.data());
  } catch (const std::exception& error) {
    failed_ = true;
    failure_ = messageOfFailure(error);
    chunk_.clear();
    return false;
  }
  nextSample_ += count;
  return true;
}

qint64 SampleStream::readData(char* data, qint64 maxSize) {
  const std::lock_guard<std::mutex> lock(mutex_);
  qint64 given = 0;
  while (given < maxSize && fillChunk()) {
    const std::size_t chunkBytes = chunk_.size() * sizeof(std::int16_t);
    const auto count = static_cast<std::size_t>(
        std::min<qint64>(maxSize - given, static_cast<qint64>(chunkBytes - chunkOffset_)));
    std::memcpy(data + given, reinterpret_cast<const char*>(chunk_.data()) + chunkOffset_, count);
    chunkOffset_ += count;
    given += static_cast<qint64>(count);
  }
  return given;
}

}  // namespace spectrum
