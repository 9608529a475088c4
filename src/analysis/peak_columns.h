#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <tuple>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/column_source.h"
#include "analysis/peak_bins.h"
#include "analysis/tiled_spectrogram.h"

namespace spectrum {

// The overviews of an analysis: column x of the selected overview is, row by row, the maximum
// level of the spectrogram columns its pixel covers (PeakBins), so that a click or a short tone
// stays visible however far the view is zoomed out.
//
// A requested range first gets previews (each pixel showing the first column it covers, a
// transform per pixel), then the exact maxima, computed by this object's workers from the columns
// the tiled analysis has cached and, for the others, with the same lane kernels 64 columns at a
// time, so that no whole image is ever held. Exact overview tiles are kept in a byte-bounded
// cache per overview; a coarser overview of columnsPerPixel 2^n is reduced from a finer one's
// cached tiles when it can be. Work no longer wanted is cancelled between pieces; nothing of an
// earlier signal or setting is given out for the current one.
//
// Member functions are for the owner's thread, except readColumns, width, height and progress.
class PeakColumns : public ColumnSource {
 public:
  // Pixels per overview tile.
  static constexpr std::int64_t kTilePixels = 64;

  // tiles, when given, lends the columns it has cached; it must outlive this object.
  PeakColumns(const TiledSpectrogram* tiles, std::size_t cacheBytes, std::int32_t threadCount);
  ~PeakColumns() override;
  PeakColumns(const PeakColumns&) = delete;
  PeakColumns& operator=(const PeakColumns&) = delete;

  // Called on a worker whenever a preview or exact tile of the current overview is ready.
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
  // could not be had.
  void computeNow(std::int64_t first, std::int64_t end);

  std::int64_t width() const override;
  std::int32_t height() const override;
  // Exact tiles where there are, else previews; exact() tells whether all of the last request is.
  void readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const override;
  AnalysisProgress progress() const;  // in exact tiles of the last request
  bool exact() const { return progress().complete(); }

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
  struct Job {
    Key key;
    bool preview = false;
    std::stop_source stop;
  };
  struct Entry {
    Key key;
    std::shared_ptr<const GreyImage> tile;
  };
  struct Work {
    Key key;
    bool preview;
  };

  void workerLoop(std::stop_token workerStop);
  std::shared_ptr<GreyImage> computePreview(const Key& key, const SignalSpan& signal, const AnalysisSettings& settings,
                                            const std::stop_token& stop, std::vector<double>& scratch,
                                            std::vector<std::uint8_t>& levels) const;
  std::shared_ptr<GreyImage> computeExact(const Key& key, const SignalSpan& signal, const AnalysisSettings& settings,
                                          std::uint64_t generation, const std::stop_token& stop,
                                          std::vector<double>& scratch, std::vector<std::uint8_t>& levels);
  std::shared_ptr<GreyImage> reduceFromFiner(const Key& key);
  std::int64_t tileCount() const;
  std::shared_ptr<const GreyImage> findExactLocked(const Key& key) const;
  void insertExactLocked(const Key& key, std::shared_ptr<const GreyImage> tile);
  void stopAllLocked();
  void clearLocked();

  const TiledSpectrogram* lender_;
  const std::size_t cacheBytes_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::function<void()> readyCallback_;

  SignalSpan signal_;
  std::uint64_t generation_ = 0;
  AnalysisSettings settings_;
  std::uint64_t epoch_ = 0;  // counts analyses, so that a late result of an earlier one is dropped
  PeakBins bins_;
  std::int64_t firstTile_ = 0;  // tiles of the last request
  std::int64_t endTile_ = 0;

  mutable std::list<Entry> exact_;  // most recently used first
  std::map<Key, std::list<Entry>::iterator> exactIndex_;
  std::size_t exactBytes_ = 0;
  std::map<Key, std::shared_ptr<const GreyImage>> pinned_;    // exact tiles of the last request
  std::map<Key, std::shared_ptr<const GreyImage>> previews_;  // of the selected overview only
  std::deque<Work> queue_;
  std::vector<std::shared_ptr<Job>> running_;
  bool failed_ = false;

  std::vector<std::jthread> workers_;  // last: they start after everything above exists
};

}  // namespace spectrum
