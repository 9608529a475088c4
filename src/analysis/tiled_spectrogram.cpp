/*
 * Computes spectrogram tiles on a shared worker pool and serves their columns to readers. The
 * owner sets the analysis with setAnalysis, then request queues the missing visible tiles and
 * those ahead. Each queued job enters runTile, which copies the analysis under mutex_, computes
 * the tile outside the lock, then caches it, pins it if it is visible and current, and calls the
 * ready callback. mutex_ guards all state, and changed_ is notified whenever a job ends, which
 * computeNow and the idle waits rely on. ticket_ and each Job's stop source let a new request or
 * analysis discard queued work and cancel running work.
 */
#include "analysis/tiled_spectrogram.h"

#include "analysis/frame_samples.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "analysis/fft_lanes.h"
#include "analysis/spectrogram_lanes.h"
#include "common/app_error.h"

namespace spectrum {

namespace {

// Pixels per tile; tileColumnsFor divides this by the row count.
constexpr std::int64_t kTilePixels = std::int64_t{1} << 19;

}  // namespace

// Fits about kTilePixels pixels into whole lane runs. With 512 rows, 524288 / 512 gives 1024
// columns; with 3000 rows, 174 rounds down to 128. Rows below 1 count as 1, and the result is
// never less than one lane run.
std::int64_t tileColumnsFor(std::int32_t rows) {
  const std::int64_t columns = kTilePixels / std::max<std::int32_t>(rows, 1);
  return std::clamp<std::int64_t>(columns / kLanePaintColumns * kLanePaintColumns, kLanePaintColumns, kTilePixels);
}

TiledSpectrogram::TiledSpectrogram(std::size_t cacheBytes, std::int32_t threadCount)
    : cache_(cacheBytes), jobs_(WorkerPool::shared(), std::max<std::int32_t>(threadCount, 1)) {}

// The callback is cleared first so that no worker finishing during teardown calls out.
// cancelAndWait runs after the lock is released because finishing jobs take mutex_ in runTile.
TiledSpectrogram::~TiledSpectrogram() {
  {
    const std::lock_guard lock(mutex_);
    readyCallback_ = nullptr;
    dropQueuedLocked();
    stopAllLocked();
  }
  jobs_.cancelAndWait();
}

void TiledSpectrogram::setReadyCallback(std::function<void()> callback) {
  const std::lock_guard lock(mutex_);
  readyCallback_ = std::move(callback);
}

void TiledSpectrogram::setAnalysis(const SignalSpan& signal, std::uint64_t generation,
                                   const AnalysisSettings& settings) {
  std::unique_lock lock(mutex_);
  // Setting the identical analysis again leaves queued and running work untouched.
  const bool sameSignal = generation == generation_ && sameSamples(signal, signal_);
  if (sameSignal && settings == settings_) return;
  dropQueuedLocked();
  stopAllLocked();
  // Workers of the same signal may finish in their own time (their tiles are keyed by their
  // settings); a new signal must not be read through a pointer about to go stale.
  if (!sameSignal) waitUntilIdleLocked(lock);
  signal_ = signal;
  generation_ = generation;
  settings_ = settings;
  // A negative sample count is treated as empty; with fftSize 0 the width stays 0 and request
  // serves nothing.
  width_ = settings.fftSize > 0 ? spectrogramWidth(std::max<std::int64_t>(signal.count, 0), settings) : 0;
  tileColumns_ = tileColumnsFor(settings.rows());
  visibleFirstTile_ = visibleEndTile_ = 0;
  // Pins belong to the former range and keys; the next request fills them again.
  pinned_.clear();
  failed_ = false;
  // A source failure belongs to the samples, so a settings change on the same signal keeps it, and
  // no further tile is computed.
  if (!sameSignal) {
    sourceFailure_.reset();
    sourceError_ = nullptr;
  }
}

void TiledSpectrogram::releaseSignal() {
  std::unique_lock lock(mutex_);
  dropQueuedLocked();
  stopAllLocked();
  // Unlike setAnalysis, this always waits for running jobs, because the samples are about to be
  // replaced; width_ 0 then leaves nothing to read.
  waitUntilIdleLocked(lock);
  signal_ = {};
  settings_ = {};
  width_ = 0;
  visibleFirstTile_ = visibleEndTile_ = 0;
  pinned_.clear();
  sourceFailure_.reset();
  sourceError_ = nullptr;
}

void TiledSpectrogram::dropQueuedLocked() {
  jobs_.dropQueued();
  // Bumping ticket_ makes any job already handed to the pool before this call return at the top of
  // runTile, even if dropQueued did not catch it.
  ++ticket_;
}

void TiledSpectrogram::stopAllLocked() {
  // Stop is only requested here. Each job notices it between 64-column pieces and leaves running_
  // in runTile.
  for (const std::shared_ptr<Job>& job : running_) job->stop.request_stop();
}

void TiledSpectrogram::waitUntilIdleLocked(std::unique_lock<std::mutex>& lock) {
  // The caller must hold lock. It is released while waiting, and running_ empties as each runTile
  // ends and notifies changed_.
  changed_.wait(lock, [this] { return running_.empty(); });
}

TileKey TiledSpectrogram::keyFor(std::int64_t tile) const {
  // A tile is keyed by its first column, so the same index under another tileColumns_ is a
  // different key.
  return TileKey{generation_, settings_.fftSize, settings_.shiftDivisor, tile * tileColumns_, settings_.window};
}

// Ceiling division: a width of 2500 with 1024-column tiles gives 3 tiles, the last one partial.
std::int64_t TiledSpectrogram::tileCount() const { return (width_ + tileColumns_ - 1) / tileColumns_; }

bool TiledSpectrogram::isRunning(std::int64_t tile) const {
  const TileKey key = keyFor(tile);
  // Jobs already asked to stop do not count, so a cancelled tile that is wanted again is queued
  // anew.
  return std::any_of(running_.begin(), running_.end(),
                     [&](const auto& job) { return job->key == key && !job->stop.stop_requested(); });
}

void TiledSpectrogram::request(std::int64_t first, std::int64_t end, std::int64_t aheadColumns) {
  {
    const std::lock_guard lock(mutex_);
    dropQueuedLocked();
    // The queue is emptied before this check, so even with nothing to serve, earlier queued work
    // is dropped.
    if (settings_.fftSize == 0) return;
    const std::int64_t tiles = tileCount();
    first = std::clamp<std::int64_t>(first, 0, width_);
    end = std::clamp<std::int64_t>(end, first, width_);
    visibleFirstTile_ = first / tileColumns_;
    // With 1024-column tiles, columns [1000, 2100) give tiles 0 to 2 (visibleEndTile_ 3); an empty
    // range gives no visible tile.
    visibleEndTile_ = first == end ? visibleFirstTile_ : (end + tileColumns_ - 1) / tileColumns_;
    failed_ = false;
    // Pins outside the new range are released, so those tiles remain only in the byte-bounded
    // cache.
    std::erase_if(pinned_, [this](const auto& entry) {
      return entry.first < visibleFirstTile_ || entry.first >= visibleEndTile_;
    });

    std::vector<std::int64_t> wanted;  // the visible ones first, then those ahead
    for (std::int64_t tile = visibleFirstTile_; tile < visibleEndTile_; ++tile) {
      if (pinned_.count(tile) != 0) continue;
      // A cached visible tile is pinned at once so that eviction cannot take it while it is on
      // screen.
      if (std::shared_ptr<const Tile> cached = cache_.find(keyFor(tile))) {
        pinned_.emplace(tile, std::move(cached));
        continue;
      }
      wanted.push_back(tile);
    }
    // Samples that could not be read are not read again: the tiles missing stay missing.
    if (sourceFailure_) wanted.clear();
    const std::size_t visibleWanted = wanted.size();
    // Ceiling of |aheadColumns| in tiles: 1500 columns ahead with 1024-column tiles gives 2 tiles.
    // The walk stops at either end of the image.
    const std::int64_t aheadTiles = (std::abs(aheadColumns) + tileColumns_ - 1) / tileColumns_;
    for (std::int64_t i = 0; i < aheadTiles; ++i) {
      const std::int64_t tile = aheadColumns > 0 ? visibleEndTile_ + i : visibleFirstTile_ - 1 - i;
      if (tile < 0 || tile >= tiles) break;
      if (!cache_.find(keyFor(tile))) wanted.push_back(tile);
    }

    // A running job is kept only if its key matches the current analysis and its tile is among
    // those wanted; every other job is stopped.
    for (const std::shared_ptr<Job>& job : running_) {
      const bool stillWanted = job->key.generation == generation_ && job->key.fftSize == settings_.fftSize &&
                               job->key.shiftDivisor == settings_.shiftDivisor && job->key.window == settings_.window &&
                               std::find(wanted.begin(), wanted.end(), job->key.firstColumn / tileColumns_) != wanted.end();
      if (!stillWanted) job->stop.request_stop();
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const std::int64_t tile = wanted[i];
      // A tile already being computed is not queued twice.
      if (isRunning(tile)) continue;
      const JobPriority priority = i < visibleWanted ? JobPriority::kVisible : JobPriority::kAhead;
      // The ticket captured here lets runTile drop the job if the queue is rebuilt before the job
      // starts.
      jobs_.submit(priority, [this, tile, ticket = ticket_](const std::stop_token& stop) { runTile(tile, ticket, stop); });
    }
  }
}

bool TiledSpectrogram::visibleReadyLocked() const {
  // pinned_ holds only tiles of the visible range, so once its size reaches the range's tile
  // count, every visible tile is present.
  return static_cast<std::int64_t>(pinned_.size()) >= visibleEndTile_ - visibleFirstTile_;
}

void TiledSpectrogram::computeNow(std::int64_t first, std::int64_t end) {
  request(first, end, 0);
  std::unique_lock lock(mutex_);
  const std::uint64_t generation = generation_;
  const AnalysisSettings settings = settings_;
  // The wait also ends when the analysis changes, and then nothing is thrown. After a source
  // failure, the call throws only if a visible tile is still missing.
  changed_.wait(lock, [&] {
    return visibleReadyLocked() || failed_ || sourceFailure_ || generation != generation_ || !(settings == settings_);
  });
  if (failed_) throw std::bad_alloc();
  if (sourceFailure_ && !visibleReadyLocked()) std::rethrow_exception(sourceError_);
}

std::int64_t TiledSpectrogram::width() const {
  const std::lock_guard lock(mutex_);
  return width_;
}

std::int32_t TiledSpectrogram::height() const {
  const std::lock_guard lock(mutex_);
  return settings_.rows();
}

std::int64_t TiledSpectrogram::tileColumns() const {
  const std::lock_guard lock(mutex_);
  return tileColumns_;
}

std::uint64_t TiledSpectrogram::tilesComputed() const {
  const std::lock_guard lock(mutex_);
  return tilesComputed_;
}

std::optional<std::string> TiledSpectrogram::sourceFailure() const {
  const std::lock_guard lock(mutex_);
  return sourceFailure_;
}

AnalysisProgress TiledSpectrogram::progress() const {
  const std::lock_guard lock(mutex_);
  return {static_cast<std::int64_t>(pinned_.size()), visibleEndTile_ - visibleFirstTile_};
}

void TiledSpectrogram::setLevelMapping(const LevelMapping& mapping) {
  const std::lock_guard lock(mutex_);
  if (levelTable_->mapping() == mapping) return;
  levelTable_ = levelTableFor(mapping);
}

LevelMapping TiledSpectrogram::levelMapping() const {
  const std::lock_guard lock(mutex_);
  return levelTable_->mapping();
}

void TiledSpectrogram::readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const {
  struct Found {
    std::int64_t column;
    std::int64_t end;
    std::shared_ptr<const Tile> tile;
  };
  std::vector<Found> found;
  std::shared_ptr<const LevelTable> table;
  {
    const std::lock_guard lock(mutex_);
    table = levelTable_;
    first = std::max<std::int64_t>(first, 0);
    end = std::min(end, width_);
    // Splits [first, end) at tile borders, taking each tile from pinned_ or else from the cache.
    // Tiles found in neither are skipped, so the blocks may leave gaps. With 1024-column tiles,
    // [1000, 2100) gives runs [1000, 1024), [1024, 2048) and [2048, 2100).
    for (std::int64_t column = first; column < end;) {
      const std::int64_t tileIndex = column / tileColumns_;
      const std::int64_t tileFirst = tileIndex * tileColumns_;
      const std::int64_t tileEnd = std::min(end, tileFirst + tileColumns_);
      std::shared_ptr<const Tile> tile;
      if (const auto pinned = pinned_.find(tileIndex); pinned != pinned_.end()) {
        tile = pinned->second;
      } else {
        tile = cache_.find(keyFor(tileIndex));
      }
      if (tile) found.push_back({column, tileEnd, std::move(tile)});
      column = tileEnd;
    }
  }
  // Levels of another mapping are made outside the lock, so the workers need not wait for them,
  // and for a whole screen of tiles by several threads: a change of look is a screen's worth.
  // Of another mapping, only the columns read are made.
  const auto levelsOf = [&table](const Found& run) {
    const std::int64_t tileFirst = run.tile->firstColumn;
    return run.tile->levelsFor(*table, run.tile, static_cast<std::int32_t>(run.column - tileFirst),
                               static_cast<std::int32_t>(run.end - tileFirst));
  };
  // Mapping in parallel is done only for a non-identity mapping and more than one run.
  if (!table->mapping().isIdentity() && found.size() > 1) {
    std::atomic<std::size_t> next{0};
    const auto mapSome = [&](std::int32_t) {
      // Each index is claimed once through the atomic counter, so the helpers and this thread
      // share the runs without overlap.
      for (std::size_t i = next++; i < found.size(); i = next++) levelsOf(found[i]);
    };
    // The pool's threads help when they are free; this thread alone would map them all.
    WorkerPool& pool = jobs_.pool();
    // One fewer than the smaller of the run count and the pool's thread count: 5 runs on an
    // 8-thread pool give 4 helpers.
    const auto helpers = static_cast<std::int32_t>(std::min<std::size_t>(found.size(), static_cast<std::size_t>(pool.threadCount())) - 1);
    runShared(pool, JobPriority::kBackground, helpers, mapSome);
  }
  // Levels are kept with their tile, so these calls pick up what was just made. Each block holds
  // its levels through a shared pointer, which keeps its pixels alive.
  for (const Found& run : found) {
    std::shared_ptr<const GreyImage> levels = levelsOf(run);
    // The block points into the levels image at the run's first column and carries the image's
    // width with it.
    const std::uint8_t* pixels = levels->row(0) + (run.column - run.tile->firstColumn);
    blocks.push_back({run.column, static_cast<std::int32_t>(run.end - run.column), pixels, levels->width(), levels});
  }
}

std::shared_ptr<const Tile> TiledSpectrogram::computeTile(const TileKey& key, const SignalSpan& signal,
                                                          const AnalysisSettings& settings, std::int64_t width,
                                                          const std::stop_token& stop) const {
  // From the job's own settings: the member may change under another analysis while this runs.
  const std::int64_t columns = std::min(key.firstColumn + tileColumnsFor(settings.rows()), width) - key.firstColumn;
  auto tile = std::make_shared<Tile>();
  tile->firstColumn = key.firstColumn;
  tile->pixels = GreyImage(static_cast<std::int32_t>(columns), settings.rows());
  tile->magnitudes.resize(tile->pixels.byteCount());
  // Columns without a frame (the last one when the signal is a whole number of frames) stay white.
  const std::int64_t painted = std::min(key.firstColumn + columns, spectrogramFrameCount(signal.count, settings));
  tile->framedColumns = static_cast<std::int32_t>(std::max<std::int64_t>(painted - key.firstColumn, 0));
  LaneFrames frames = laneFramesOf(signal, settings);
  // The buffer is kept per thread across calls, so each tile reuses the capacity left by earlier
  // tiles on that worker.
  thread_local std::vector<std::int16_t> samples;
  if (painted > key.firstColumn) attachFrameSamples(signal, frames, key.firstColumn, painted, samples);
  const InstructionSet set = bestInstructionSet();
  LaneBuffers& buffers = threadLaneBuffers();
  for (std::int64_t piece = key.firstColumn; piece < painted; piece += kLanePaintColumns) {
    // A stopped tile is discarded whole, so a partial tile never reaches the cache.
    if (stop.stop_requested()) return nullptr;
    lanePaint(set, frames, piece, std::min(painted, piece + kLanePaintColumns), tile->pixels.row(0),
              tile->pixels.width(), key.firstColumn, settings.rows(), buffers.scratch.data(), buffers.levels.data(),
              tile->magnitudes.data());
  }
  return tile;
}

void TiledSpectrogram::runTile(std::int64_t tileIndex, std::uint64_t ticket, const std::stop_token& poolStop) {
  // Under the lock, this decides whether the job is still worth running, registers it in running_
  // and copies the analysis; the computation then runs without the lock.
  std::unique_lock lock(mutex_);
  if (ticket != ticket_) return;  // queued before the queue was rebuilt
  const TileKey key = keyFor(tileIndex);
  if (cache_.find(key)) return;  // finished by another job since it was queued
  // Once the samples are known to be unreadable, no new tile is started.
  if (sourceFailure_) return;
  auto job = std::make_shared<Job>();
  job->key = key;
  running_.push_back(job);
  // The members are copied because setAnalysis may replace them during the computation. A new
  // signal waits for running_ to empty, which keeps these samples valid.
  const SignalSpan signal = signal_;
  const AnalysisSettings settings = settings_;
  const std::int64_t width = width_;
  const std::shared_ptr<const LevelTable> table = levelTable_;
  lock.unlock();

  std::shared_ptr<const Tile> tile;
  bool failed = false;
  std::optional<std::string> unreadable;
  std::exception_ptr unreadableError;
  {
    // Cancelling the pool job also stops the tile's computation. The callback is unregistered when
    // this scope ends, before the job is erased.
    const std::stop_callback poolStopped(poolStop, [&job] { job->stop.request_stop(); });
    // Only allocation and read failures are caught, and both leave tile null.
    try {
      tile = computeTile(key, signal, settings, width, job->stop.get_token());
      // The look in use is made here too, so that the window's thread only copies levels.
      if (tile) tile->levelsFor(*table, tile);
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const AppError& error) {
      unreadable = error.what();
      unreadableError = std::current_exception();
    }
  }

  lock.lock();
  // Removing the job and the notify below wake waitUntilIdleLocked and computeNow.
  std::erase(running_, job);
  // The tile still belongs to what is shown only if the analysis did not change while it was being
  // computed.
  const bool current = key == keyFor(tileIndex) && settings == settings_ && key.generation == generation_;
  std::function<void()> callback;
  // Only the first failure of the still-current samples is kept; a failure of a former signal is
  // dropped.
  if (unreadable && key.generation == generation_ && sameSamples(signal, signal_) && !sourceFailure_) {
    // The rest of this signal's work would fail the same way; the owner learns it at its next look.
    sourceFailure_ = std::move(unreadable);
    sourceError_ = unreadableError;
    dropQueuedLocked();
    stopAllLocked();
    callback = readyCallback_;
  }
  if (tile) {
    ++tilesComputed_;
    // Tiles are cached even when no longer current, because the key names the settings they were
    // made with.
    cache_.insert(key, tile);
    if (current && tileIndex >= visibleFirstTile_ && tileIndex < visibleEndTile_) pinned_[tileIndex] = tile;
    if (current) callback = readyCallback_;
  } else if (failed && current) {
    // Only a current allocation failure sets failed_, so a stale one does not make computeNow
    // throw.
    failed_ = true;
  }
  changed_.notify_all();
  lock.unlock();
  // The callback runs after the lock is released, so it cannot block workers waiting for mutex_.
  if (callback) callback();
}

}  // namespace spectrum
