#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/lru_cache.h"
#include "signal/block_reader.h"
#include "signal/sample_source.h"

namespace spectrum {

// The bytes of samples a file-backed source keeps in memory at most.
inline constexpr std::size_t kDefaultSampleCacheBytes = std::size_t{64} << 20;

// Samples per cached block: 128 KiB, large enough that a file read costs little per sample, small
// enough that a readout or a tile reads little it does not need.
inline constexpr std::int64_t kDefaultBlockSamples = std::int64_t{64} << 10;

// Samples read through a block reader in fixed-size blocks and kept in a byte-bounded cache, the
// least recently used block evicted first. Every block is read whole (the last may be shorter);
// a read of any range is served from the blocks it touches.
//
// Many threads may read at once: the cache is locked only to look a block up or keep it, never
// while the reader reads, so a slow read holds up no other block. Two threads missing the same
// block may both read it. A failed block read throws to the caller and keeps nothing; blocks
// already kept are still served after the reader has started to fail.
class BlockCachedSource final : public SampleSource {
 public:
  // cacheBytes below one block's bytes keeps one block.
  explicit BlockCachedSource(std::unique_ptr<BlockReader> reader, std::int64_t blockSamples = kDefaultBlockSamples,
                             std::size_t cacheBytes = kDefaultSampleCacheBytes);

  std::int64_t count() const override { return count_; }
  void read(std::int64_t first, std::int64_t n, std::int16_t* out) const override;

  std::int64_t blockSamples() const { return blockSamples_; }

 private:
  using Block = std::shared_ptr<const std::vector<std::int16_t>>;

  // Block index (samples [index * blockSamples_, ...)), from the cache or read and kept.
  Block block(std::int64_t index) const;

  std::unique_ptr<BlockReader> reader_;
  std::int64_t count_;
  std::int64_t blockSamples_;
  mutable LruCache<std::int64_t, Block> cache_;
};

}  // namespace spectrum
