#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/level_mapping.h"
#include "common/grey_image.h"
#include "common/lru_cache.h"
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
  // otherwise made from the magnitudes on first use (white without them). Only the tile's columns
  // [firstColumn, endColumn) (counted from the tile's first) are sure to be made; the others may
  // be made later, into the same image, by a call that asks for them. Safe from any thread.
  std::shared_ptr<const GreyImage> levelsFor(const LevelTable& table, const std::shared_ptr<const Tile>& self,
                                             std::int32_t firstColumn = 0,
                                             std::int32_t endColumn = std::numeric_limits<std::int32_t>::max()) const;

 private:
  void mapColumns(const LevelTable& table, GreyImage& levels, std::int32_t first, std::int32_t end) const;

  mutable std::mutex mappedMutex_;
  mutable LevelMapping mappedMapping_;
  mutable std::shared_ptr<GreyImage> mapped_;
  mutable std::int32_t mappedFirst_ = 0;  // the columns of mapped_ made so far
  mutable std::int32_t mappedEnd_ = 0;
};

// The memory a tile costs in the cache: its linear levels (1 byte a pixel), its magnitudes (4 bytes
// a pixel) and, with magnitudes, room for the levels of one other mapping (1 byte a pixel), plus
// its bookkeeping. The last is counted from the start, so that choosing another look never takes
// the cache past its bound.
std::size_t tileBytes(const Tile& tile);

// The byte bound used when none is given: SPECTRUM_CACHE_MB from the environment (whole MiB, at
// least 1), or 256 MiB.
std::size_t defaultTileCacheBytes();

struct TileKeyHash {
  std::size_t operator()(const TileKey& key) const noexcept;
};

// Computed tiles kept for reuse, least recently used evicted first so that the bytes held never
// exceed the bound (each tile costing tileBytes). A tile larger than the whole bound is not kept.
// Safe for several threads; a tile that a reader still holds lives on after eviction until the
// reader lets it go.
class TileCache {
 public:
  explicit TileCache(std::size_t byteBound) : tiles_(byteBound) {}
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  // The tile, now the most recently used, or nothing.
  std::shared_ptr<const Tile> find(const TileKey& key) { return tiles_.find(key); }
  void insert(const TileKey& key, std::shared_ptr<const Tile> tile);
  void clear() { tiles_.clear(); }

  std::size_t bytes() const { return tiles_.bytes(); }
  std::size_t byteBound() const { return tiles_.byteBound(); }
  std::size_t tileCount() const { return tiles_.count(); }

 private:
  LruCache<TileKey, std::shared_ptr<const Tile>, TileKeyHash> tiles_;
};

}  // namespace spectrum
