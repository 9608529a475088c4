#pragma once

#include <atomic>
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
#include <tuple>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/column_source.h"
#include "analysis/peak_bins.h"
#include "analysis/tiled_spectrogram.h"
#include "common/lru_cache.h"
#include "common/worker_pool.h"

namespace spectrum {

// The overviews of an analysis: column x of the selected overview is, row by row, the maximum
// level of the spectrogram columns its pixel covers (PeakBins), so that a click or a short tone
// stays visible however far the view is zoomed out.
//
// A requested range first gets previews (each pixel showing the first column it covers, a
// transform per pixel, several pixels per vector), then the exact maxima, computed as overview
// jobs of the process' worker pool from the columns the tiled analysis has cached and, for the
// others, with the same lane kernels 64 columns at a time, so that no whole image is ever held.
// Exact overview tiles are kept in a byte-bounded cache keyed by overview (its columns per pixel)
// and tile; a coarser overview of columnsPerPixel 2^n is reduced from a finer one's cached tiles
// when it can be. Work no longer wanted is cancelled between pieces; nothing of an earlier signal
// or setting is given out for the current one. After a failure to read the samples nothing more
// of this signal is computed (as TiledSpectrogram): what is ready stays.
//
// Member functions are for the owner's thread, except readColumns, width, height, progress and
// sourceFailure.
class PeakColumns : public ColumnSource {
 public:
  // Pixels per overview tile.
  static constexpr std::int64_t kTilePixels = 64;

  // tiles, when given, lends the columns it has cached; it must outlive this object. At most
  // threadCount of this object's tiles are computed at once.
  PeakColumns(const TiledSpectrogram* tiles, std::size_t cacheBytes, std::int32_t threadCount);
  ~PeakColumns() override;
  PeakColumns(const PeakColumns&) = delete;
  PeakColumns& operator=(const PeakColumns&) = delete;

  // Called on a worker whenever a preview or exact tile of the current overview is ready, and
  // while exact tiles are computed, whenever their work has advanced by a hundredth of the request.
  void setReadyCallback(std::function<void()> callback);
  // As TiledSpectrogram::setAnalysis: a new signal waits until no worker reads the former one.
  void setAnalysis(const SignalSpan& signal, std::uint64_t generation, const AnalysisSettings& settings);
  void releaseSignal();

  // The overview readColumns, width and request serve; its columnCount must be the analysis'.
  void select(const PeakBins& bins);
  // Pixels [first, end) of the selected overview are on screen: previews of those without one
  // come first, then the exact maxima. Other work is cancelled.
  void request(std::int64_t first, std::int64_t end);
  // Asks for [first, end) and waits until all of it is exact. Throws std::bad_alloc when a tile
  // could not be allocated, and the failure to read the samples (an AppError, FileChangedError
  // when the file changed; sourceFailure's message) when a tile of the range is not exact.
  void computeNow(std::int64_t first, std::int64_t end);

  std::int64_t width() const override;
  std::int32_t height() const override;
  // Exact tiles where there are, else previews; exact() tells whether all of the last request is.
  void readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const override;
  // In spectrogram columns of the last request: those of its exact tiles and those walked so far
  // inside the tiles being computed. complete() once every tile of it is exact.
  AnalysisProgress progress() const;
  bool exact() const { return progress().complete(); }
  // The message of the first failure to read this signal's samples; nothing while they read.
  std::optional<std::string> sourceFailure() const;

 private:
  struct Key {
    PeakBins bins;
    std::int64_t tile = 0;
    bool operator<(const Key& other) const {
      return std::tie(bins.columnsPerPixel, bins.columnCount, bins.fitWidth, tile) <
             std::tie(other.bins.columnsPerPixel, other.bins.columnCount, other.bins.fitWidth, other.tile);
    }
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };
  struct Job {
    Key key;
    bool preview = false;
    std::uint64_t epoch = 0;
    std::stop_source stop;
    std::atomic<std::int64_t> columnsDone{0};  // of an exact tile's columns
  };
  struct Work {
    Key key;
    bool preview;
  };

  void runWork(const Work& work, std::uint64_t ticket, const std::stop_token& poolStop);
  std::shared_ptr<GreyImage> computePreview(const Key& key, const SignalSpan& signal, const AnalysisSettings& settings,
                                            const std::stop_token& stop) const;
  std::shared_ptr<GreyImage> computeExact(Job& job, const SignalSpan& signal, const AnalysisSettings& settings,
                                          std::uint64_t generation, std::uint64_t epoch);
  void reportAdvance(Job& job, std::int64_t columns, std::uint64_t epoch);
  std::shared_ptr<GreyImage> reduceFromFiner(const Key& key);
  std::int64_t tileCount() const;
  std::int64_t workOfLocked(const Key& key) const;
  std::shared_ptr<const GreyImage> findExact(const Key& key) const { return exact_.find(key); }
  void insertExact(const Key& key, std::shared_ptr<const GreyImage> tile);
  void dropQueuedLocked();
  void stopAllLocked();
  void clearLocked();

  const TiledSpectrogram* lender_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> readyCallback_;

  SignalSpan signal_;
  std::uint64_t generation_ = 0;
  AnalysisSettings settings_;
  std::uint64_t epoch_ = 0;  // counts analyses, so that a late result of an earlier one is dropped
  PeakBins bins_;
  std::int64_t firstTile_ = 0;  // tiles of the last request
  std::int64_t endTile_ = 0;

  mutable LruCache<Key, std::shared_ptr<const GreyImage>, KeyHash> exact_;
  std::map<Key, std::shared_ptr<const GreyImage>> pinned_;    // exact tiles of the last request
  std::map<Key, std::shared_ptr<const GreyImage>> previews_;  // of the selected overview only
  std::uint64_t ticket_ = 0;  // counts queue rebuilds: a job queued before the last one does nothing
  std::vector<std::shared_ptr<Job>> running_;
  std::int64_t wantedWork_ = 0;  // of the last request, in workOfLocked's units
  bool failed_ = false;
  std::optional<std::string> sourceFailure_;  // of the current signal
  std::exception_ptr sourceError_;            // the failure itself, thrown again by computeNow

  JobGroup jobs_;  // last: its jobs use everything above, and it waits for them when it goes
};

}  // namespace spectrum
