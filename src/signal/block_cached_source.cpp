/*
 * Serves 16-bit samples from a BlockReader through a cache of fixed-size blocks. read splits a
 * request at block boundaries, takes each block from cache_ or reads it and inserts it, and fills
 * with zeros whatever lies outside 0 .. count_.
 */
#include "signal/block_cached_source.h"

#include <algorithm>
#include <cstring>

namespace spectrum {

namespace {

std::size_t blockBytes(std::int64_t blockSamples) {
  return static_cast<std::size_t>(blockSamples) * sizeof(std::int16_t);
}

}  // namespace

BlockCachedSource::BlockCachedSource(std::unique_ptr<BlockReader> reader, std::int64_t blockSamples,
                                     std::size_t cacheBytes)
    : reader_(std::move(reader)),
      count_(std::max<std::int64_t>(reader_->count(), 0)),
      blockSamples_(std::max<std::int64_t>(blockSamples, 1)),
      cache_(std::max(cacheBytes, blockBytes(blockSamples_))) {}

BlockCachedSource::Block BlockCachedSource::block(std::int64_t index) const {
  if (Block found = cache_.find(index)) return found;
  const std::int64_t first = index * blockSamples_;
  // The last block can be shorter. With count_ 1000 and blocks of 256, block 3 holds 232 samples
  // and is charged only those bytes in the cache.
  const std::int64_t n = std::min(blockSamples_, count_ - first);
  auto samples = std::make_shared<std::vector<std::int16_t>>(static_cast<std::size_t>(n));
  reader_->readBlock(first, n, samples->data());
  Block read = std::move(samples);
  cache_.insert(index, read, blockBytes(n));
  return read;
}

void BlockCachedSource::read(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  if (n <= 0) return;
  const std::int64_t begin = std::clamp<std::int64_t>(first, 0, count_);
  const std::int64_t end = std::clamp<std::int64_t>(first + n, 0, count_);
  if (end <= begin) {
    std::fill_n(out, n, std::int16_t{0});
    return;
  }
  // Samples before 0 read as zeros. For example, first -10 and n 20 give ten zeros followed by
  // samples 0 .. 9.
  std::int16_t* at = std::fill_n(out, begin - first, std::int16_t{0});
  for (std::int64_t position = begin; position < end;) {
    const std::int64_t index = position / blockSamples_;
    const std::int64_t blockFirst = index * blockSamples_;
    const std::int64_t take = std::min(end, blockFirst + blockSamples_) - position;
    const Block samples = block(index);
    std::memcpy(at, samples->data() + (position - blockFirst), static_cast<std::size_t>(take) * sizeof(std::int16_t));
    at += take;
    position += take;
  }
  std::fill(at, out + n, std::int16_t{0});
}

}  // namespace spectrum
