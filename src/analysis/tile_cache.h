#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <vector>

#include "analysis/level_mapping.h"
#include "common/grey_image.h"
#include "common/window_function.h"

namespace spectrum {

// Which columns a tile holds: those from firstColumn of one analysis (signal generation, FFT size,
// shift and window) of one loaded signal.
struct TileKey {
  std::uint64_t generation = 0;
  std::int32_t fftSize = 0;
  std::int32_t shiftDivisor = 0;
  std::int64_t firstColumn = 0;
  WindowFunction window = WindowFunction::kRect;
  bool operator==(const TileKey&) const = default;
};

// A run of computed columns: pixels is columns wide and rows high, column x holding spectrogram
// column firstColumn + x. Columns past the spectrogram's width stay white.
//
// magnitudes, when kept, holds each pixel's |X| as a float, laid out as pixels (0 where no frame
// reaches): another level mapping is then made from it without a transform, and the levels of the
// mapping last asked for are kept with the tile, so that a redraw in the same look is a copy.
struct Tile {
  std::int64_t firstColumn = 0;
  GreyImage pixels;
  std::vector<float> magnitudes;
  std::int32_t framedColumns = 0;  // the first columns, those a frame reaches

  // The tile's levels under the table's mapping: pixels itself for the picture's own levels,
  // otherwise made from the magnitudes on first use (white without them). Safe from any thread.
  std::shared_ptr<const GreyImage> levelsFor(const LevelTable& table, const std::shared_ptr<const Tile>& self) const;

 private:
  mutable std::mutex mappedMutex_;
  mutable LevelMapping mappedMapping_;
  mutable std::shared_ptr<GreyImage> mapped_;
};

// The memory a tile costs in the cache: its linear levels (1 byte a pixel), its magnitudes (4 bytes
// a pixel) and, with magnitudes, room for the levels of one other mapping (1 byte a pixel), plus
// its bookkeeping. The last is counted from the start, so that choosing another look never takes
// the cache past its bound.
std::size_t tileBytes(const Tile& tile);

// The byte bound used when none is given: SPECTRUM_CACHE_MB from the environment (whole MiB, at
// least 1), or 256 MiB.
std::size_t defaultTileCacheBytes();

// Computed tiles kept for reuse, least recently used evicted first so that the bytes held never
// exceed the bound. A tile larger than the whole bound is not kept. Safe for several threads;
// a tile that a reader still holds lives on after eviction until the reader lets it go.
class TileCache {
 public:
  explicit TileCache(std::size_t byteBound);
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  // The tile, now the most recently used, or nothing.
  std::shared_ptr<const Tile> find(const TileKey& key);
  void insert(const TileKey& key, std::shared_ptr<const Tile> tile);
  void clear();

  std::size_t bytes() const;
  std::size_t byteBound() const { return byteBound_; }
  std::size_t tileCount() const;

 private:
  struct KeyHash {
    std::size_t operator()(const TileKey& key) const noexcept;
  };
  struct Entry {
    TileKey key;
    std::shared_ptr<const Tile> tile;
    std::size_t bytes;
  };

  void evictDownTo(std::size_t bytes);

  const std::size_t byteBound_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<TileKey, std::list<Entry>::iterator, KeyHash> index_;
  std::size_t bytes_ = 0;
};

}  // namespace spectrum
