#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/column_source.h"
#include "analysis/level_mapping.h"
#include "analysis/tile_cache.h"
#include "common/worker_pool.h"

namespace spectrum {

// How much of what was last asked for is ready, in units of work each source names (tiles here,
// columns for the overviews); complete once all of it is.
struct AnalysisProgress {
  std::int64_t ready = 0;
  std::int64_t wanted = 0;
  bool complete() const { return ready >= wanted; }
};

// The columns a tile holds for an image of the given height: about half a MiB of pixels, a
// whole number of the lane kernels' 64-column runs.
std::int64_t tileColumnsFor(std::int32_t rows);

// The spectrogram computed on demand, in tiles, as jobs of the process' worker pool
// (common/worker_pool.h) with the exact lane kernels: every column equals the whole image's
// (paintSpectrogramLanes) bit for bit.
//
// The owner (the window's thread, or a command-line run) says which signal and settings to show
// and which columns are on screen; the missing tiles of that range are computed first (as visible
// work), then the tiles ahead in the direction of travel (as work ahead, after any overview's),
// and kept in a byte-bounded cache. The tiles of
// the range last asked for are also held outside the cache until another range is asked for, so
// that a cache smaller than one screen still lets a screen be complete. Work that is no longer
// wanted is cancelled between 64-column pieces; a tile of an earlier signal or setting is never
// given out for the current one.
//
// When the samples cannot be read (the file under them changed, or a read error), the first
// failure's message is kept until another signal is set: the tiles computed before it stay and are
// given out, and no tile of this signal is computed any more.
//
// All member functions are for the owner's thread, except readColumns, width, height, progress
// and sourceFailure, which may be called from anywhere.
class TiledSpectrogram : public ColumnSource {
 public:
  // At most threadCount of this object's tiles are computed at once (the pool has a thread per
  // core; a count of that or more sets no bound).
  TiledSpectrogram(std::size_t cacheBytes, std::int32_t threadCount);
  ~TiledSpectrogram() override;
  TiledSpectrogram(const TiledSpectrogram&) = delete;
  TiledSpectrogram& operator=(const TiledSpectrogram&) = delete;

  // Called on a worker thread whenever a tile of the current analysis has become ready; it must
  // not call back into this object's owner-side functions. Set it before the first request.
  void setReadyCallback(std::function<void()> callback);

  // The analysis to serve. A new generation means a new signal: the call waits (for at most one
  // piece of work per thread) until no worker reads the former samples. The samples must stay
  // unchanged and alive until the next setAnalysis or releaseSignal.
  void setAnalysis(const SignalSpan& signal, std::uint64_t generation, const AnalysisSettings& settings);
  // Stops all work and waits until no worker reads the samples; serves nothing until the next
  // setAnalysis. A loader calls it before it replaces the samples.
  void releaseSignal();

  // Columns [first, end) are on screen: their missing tiles are computed first, then those of
  // |aheadColumns| columns beyond the range's end (aheadColumns > 0) or before its start (< 0).
  // Tiles being computed that none of these needs are cancelled.
  void request(std::int64_t first, std::int64_t end, std::int64_t aheadColumns = 0);
  // Asks for [first, end) and waits until every column of it is ready. Throws std::bad_alloc when
  // a tile could not be allocated, and the failure to read the samples (an AppError,
  // FileChangedError when the file changed; sourceFailure's message) when a column is missing.
  void computeNow(std::int64_t first, std::int64_t end);

  // The levels readColumns gives from now on. Tiles keep their magnitudes, so another mapping
  // costs no transform: each tile's levels are made from them once, when first read (or by the
  // worker that computes the tile), and kept with it.
  void setLevelMapping(const LevelMapping& mapping);
  LevelMapping levelMapping() const;

  std::int64_t width() const override;
  std::int32_t height() const override;
  void readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const override;

  AnalysisProgress progress() const;
  // The message of the first failure to read this signal's samples; nothing while they read.
  std::optional<std::string> sourceFailure() const;
  std::int64_t tileColumns() const;
  // Tiles computed to the end since construction: a cached tile shown again does not count.
  std::uint64_t tilesComputed() const;
  const TileCache& cache() const { return cache_; }
  // A cached tile of any analysis, for readers that walk columns on their own (the overviews).
  std::shared_ptr<const Tile> cachedTile(const TileKey& key) const { return cache_.find(key); }

 private:
  struct Job {
    TileKey key;
    std::stop_source stop;
  };

  void runTile(std::int64_t tileIndex, std::uint64_t ticket, const std::stop_token& poolStop);
  std::shared_ptr<const Tile> computeTile(const TileKey& key, const SignalSpan& signal,
                                          const AnalysisSettings& settings, std::int64_t width,
                                          const std::stop_token& stop) const;
  TileKey keyFor(std::int64_t tile) const;
  std::int64_t tileCount() const;
  bool isRunning(std::int64_t tile) const;
  void dropQueuedLocked();
  void stopAllLocked();
  void waitUntilIdleLocked(std::unique_lock<std::mutex>& lock);
  bool visibleReadyLocked() const;

  mutable TileCache cache_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> readyCallback_;

  SignalSpan signal_;
  std::uint64_t generation_ = 0;
  AnalysisSettings settings_;   // fftSize 0: nothing to serve
  std::int64_t width_ = 0;      // spectrogram columns
  std::int64_t tileColumns_ = 1;

  std::int64_t visibleFirstTile_ = 0;  // tiles of the range last asked for
  std::int64_t visibleEndTile_ = 0;
  std::map<std::int64_t, std::shared_ptr<const Tile>> pinned_;
  std::uint64_t ticket_ = 0;  // counts queue rebuilds: a job queued before the last one does nothing
  std::vector<std::shared_ptr<Job>> running_;
  bool failed_ = false;  // a tile of the current request could not be allocated
  std::optional<std::string> sourceFailure_;  // of the current signal
  std::exception_ptr sourceError_;            // the failure itself, thrown again by computeNow
  std::uint64_t tilesComputed_ = 0;
  std::shared_ptr<const LevelTable> levelTable_ = levelTableFor(LevelMapping{});

  JobGroup jobs_;  // last: its jobs use everything above, and it waits for them when it goes
};

}  // namespace spectrum
