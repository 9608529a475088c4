/*
 * Builds and serves overview tiles, each pixel holding per row the maximum level of the
 * spectrogram columns it covers. request queues preview work and then exact work on jobs_. runWork
 * registers each job in running_, computes its tile without holding mutex_, then stores the result
 * under the lock and calls readyCallback_. readColumns serves pinned tiles first, then cached
 * exact tiles, then previews. epoch_ discards results of an earlier analysis and ticket_ discards
 * work queued before the last rebuild, while setAnalysis and releaseSignal wait on changed_ until
 * no job still reads the old samples.
 */
#include "analysis/peak_columns.h"

#include "analysis/frame_samples.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "analysis/fft_lanes.h"
#include "analysis/spectrogram_lanes.h"
#include "common/app_error.h"

namespace spectrum {

namespace {

// The cost of an exact tile in the byte-bounded cache: its pixel bytes plus a fixed 64.
std::size_t bytesOf(const GreyImage& image) { return image.byteCount() + 64; }

// Raises out's pixels to the levels of the columns [first, end) of a run whose column first is at
// source, pixel by pixel of the overview tile whose first pixel is tileFirst.
void raiseTo(GreyImage& out, const PeakBins& bins, std::int64_t tileFirst, std::int64_t first, std::int64_t end,
             const std::uint8_t* source, std::int64_t stride, std::vector<std::int32_t>& pixelOfColumn) {
  // count is at least 1 here, since every caller passes end > first.
  const auto count = static_cast<std::size_t>(end - first);
  pixelOfColumn.resize(count);
  // Skip pixels whose span ends at or before first; pixels follow in increasing column order, so x
  // only ever moves forward.
  std::int64_t x = tileFirst;
  while (bins.end(x) <= first) ++x;
  // Each column's pixel, relative to the tile, is found once and reused for every row. With
  // columnsPerPixel 4, tileFirst 0 and first 10, x stops at 2 (end(2) is 12), so columns 10 and 11
  // map to pixel 2 and column 12 to pixel 3.
  for (std::size_t i = 0; i < count; ++i) {
    while (bins.end(x) <= first + static_cast<std::int64_t>(i)) ++x;
    pixelOfColumn[i] = static_cast<std::int32_t>(x - tileFirst);
  }
  for (std::int32_t r = 0; r < out.height(); ++r) {
    // Row r of the run starts stride bytes after row r - 1.
    const std::uint8_t* in = source + r * stride;
    std::uint8_t* row = out.row(r);
    for (std::size_t i = 0; i < count; ++i) {
      // Levels are only raised and never lowered, so out must start at 0 in every pixel the run
      // touches.
      std::uint8_t& level = row[pixelOfColumn[i]];
      level = std::max(level, in[i]);
    }
  }
}

}  // namespace

// Mixes the tile with all three PeakBins fields, so keys that differ only in the overview still
// spread across buckets.
std::size_t PeakColumns::KeyHash::operator()(const Key& key) const noexcept {
  std::size_t hash = std::hash<std::int64_t>{}(key.tile);
  const auto mix = [&hash](std::uint64_t value) {
    hash ^= std::hash<std::uint64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  };
  mix(static_cast<std::uint64_t>(key.bins.columnsPerPixel));
  mix(static_cast<std::uint64_t>(key.bins.columnCount));
  mix(static_cast<std::uint64_t>(key.bins.fitWidth));
  return hash;
}

// jobs_ gets at least one thread, even when threadCount is zero or negative.
PeakColumns::PeakColumns(const TiledSpectrogram* tiles, std::size_t cacheBytes, std::int32_t threadCount)
    : lender_(tiles), exact_(cacheBytes), jobs_(WorkerPool::shared(), std::max<std::int32_t>(threadCount, 1)) {}

// Under the lock the callback is cleared, queued work is dropped and running jobs are asked to
// stop. cancelAndWait runs after the lock is released because each job takes mutex_ in runWork
// before it ends, so waiting while holding it would deadlock.
PeakColumns::~PeakColumns() {
  {
    const std::lock_guard lock(mutex_);
    readyCallback_ = nullptr;
    dropQueuedLocked();
    stopAllLocked();
  }
  jobs_.cancelAndWait();
}

void PeakColumns::setReadyCallback(std::function<void()> callback) {
  const std::lock_guard lock(mutex_);
  readyCallback_ = std::move(callback);
}

// Bumping ticket_ makes any job that was taken off the queue before dropQueued return at runWork's
// ticket check.
void PeakColumns::dropQueuedLocked() {
  jobs_.dropQueued();
  ++ticket_;
}

// Only requests the stop; each job removes itself from running_ when runWork finishes.
void PeakColumns::stopAllLocked() {
  for (const std::shared_ptr<Job>& job : running_) job->stop.request_stop();
}

// The epoch_ bump stops runWork from storing any result of a job started before this point.
void PeakColumns::clearLocked() {
  dropQueuedLocked();
  stopAllLocked();
  exact_.clear();
  pinned_.clear();
  previews_.clear();
  firstTile_ = endTile_ = 0;
  wantedWork_ = 0;
  failed_ = false;
  ++epoch_;
}

void PeakColumns::setAnalysis(const SignalSpan& signal, std::uint64_t generation, const AnalysisSettings& settings) {
  std::unique_lock lock(mutex_);
  // A new generation or other samples counts as a new signal; with settings changed alone, running
  // jobs still read the same samples, so there is no wait.
  const bool sameSignal = generation == generation_ && sameSamples(signal, signal_);
  if (sameSignal && settings == settings_) return;
  clearLocked();
  if (!sameSignal) {
    // Waits, releasing the lock meanwhile, until runWork has removed every job; runWork notifies
    // changed_ each time one ends.
    changed_.wait(lock, [this] { return running_.empty(); });
    sourceFailure_.reset();
    sourceError_ = nullptr;
  }
  signal_ = signal;
  generation_ = generation;
  settings_ = settings;
}

// Unlike setAnalysis, this always waits, so on return no worker reads the released samples.
void PeakColumns::releaseSignal() {
  std::unique_lock lock(mutex_);
  clearLocked();
  changed_.wait(lock, [this] { return running_.empty(); });
  signal_ = {};
  settings_ = {};
  sourceFailure_.reset();
  sourceError_ = nullptr;
}

// exact_ keeps every overview's tiles, for reduceFromFiner and for a later return to this
// overview; previews_ and pinned_ hold the selected overview only. Running jobs keep going until
// the next request stops the ones no longer wanted.
void PeakColumns::select(const PeakBins& bins) {
  const std::lock_guard lock(mutex_);
  if (bins == bins_) return;
  bins_ = bins;
  previews_.clear();
  pinned_.clear();
  firstTile_ = endTile_ = 0;
  wantedWork_ = 0;
}

// Rounds up: 130 pixels make 3 tiles.
std::int64_t PeakColumns::tileCount() const { return (bins_.pixelCount() + kTilePixels - 1) / kTilePixels; }

// A tile's columns of the image, plus one for the tile itself, so that the work of the tiles being
// computed never adds up to that of a request whose tiles are all exact.
std::int64_t PeakColumns::workOfLocked(const Key& key) const {
  if (settings_.fftSize == 0) return 1;
  const std::int64_t tileFirst = key.tile * kTilePixels;
  // The last tile may be partial.
  const std::int64_t pixels = std::min(kTilePixels, key.bins.pixelCount() - tileFirst);
  const std::int64_t imageWidth = spectrogramWidth(signal_.count, settings_);
  // Columns past the image do not count. With columnsPerPixel 4, tile 1 covers columns 256..511;
  // if imageWidth is 300, the work is 44 + 1 = 45.
  const std::int64_t columns =
      std::min(key.bins.end(tileFirst + pixels - 1), imageWidth) - key.bins.first(tileFirst);
  // A tile that starts past the image is worth 1.
  return std::max<std::int64_t>(columns, 0) + 1;
}

void PeakColumns::insertExact(const Key& key, std::shared_ptr<const GreyImage> tile) {
  const std::size_t bytes = bytesOf(*tile);
  exact_.insert(key, std::move(tile), bytes);
}

void PeakColumns::request(std::int64_t first, std::int64_t end) {
  {
    const std::lock_guard lock(mutex_);
    // Every request rebuilds the queue from scratch.
    dropQueuedLocked();
    if (settings_.fftSize == 0 || bins_.pixelCount() == 0) {
      firstTile_ = endTile_ = 0;
      wantedWork_ = 0;
      return;
    }
    const std::int64_t pixels = bins_.pixelCount();
    first = std::clamp<std::int64_t>(first, 0, pixels);
    end = std::clamp<std::int64_t>(end, first, pixels);
    firstTile_ = first / kTilePixels;
    // An empty range wants no tiles. With first 70 and end 200, the tiles are 1, 2 and 3 (endTile_
    // (200 + 63) / 64 = 4).
    endTile_ = first == end ? firstTile_ : (end + kTilePixels - 1) / kTilePixels;
    failed_ = false;
    // Only the selected overview's tiles inside the new range stay pinned.
    std::erase_if(pinned_, [this](const auto& entry) {
      return !(entry.first.bins == bins_) || entry.first.tile < firstTile_ || entry.first.tile >= endTile_;
    });

    std::vector<Work> wanted;
    std::vector<Work> exactWanted;
    wantedWork_ = 0;
    for (std::int64_t tile = firstTile_; tile < endTile_; ++tile) {
      const Key key{bins_, tile};
      wantedWork_ += workOfLocked(key);
      if (pinned_.count(key) != 0) continue;
      // A cached exact tile is pinned at once, and its preview is no longer needed.
      if (std::shared_ptr<const GreyImage> cached = findExact(key)) {
        pinned_.emplace(key, std::move(cached));
        previews_.erase(key);
        continue;
      }
      // A tile without a preview gets preview work, and every tile not yet exact gets exact work;
      // all previews are submitted ahead of all exact work.
      if (previews_.count(key) == 0) wanted.push_back({key, true});
      exactWanted.push_back({key, false});
    }
    wanted.insert(wanted.end(), exactWanted.begin(), exactWanted.end());
    // Samples that could not be read are not read again: what is missing stays missing.
    if (sourceFailure_) wanted.clear();

    // Stops running jobs whose tile or kind is not wanted now; each checks its stop between
    // pieces.
    for (const std::shared_ptr<Job>& job : running_) {
      const bool stillWanted = std::any_of(wanted.begin(), wanted.end(), [&](const Work& work) {
        return work.key == job->key && work.preview == job->preview;
      });
      if (!stillWanted) job->stop.request_stop();
    }
    // A matching job that was already asked to stop would store nothing, so the work is submitted
    // again. ticket_ is captured as it stands after this rebuild.
    for (const Work& work : wanted) {
      const bool running = std::any_of(running_.begin(), running_.end(), [&](const auto& job) {
        return job->key == work.key && job->preview == work.preview && !job->stop.stop_requested();
      });
      if (!running) {
        jobs_.submit(JobPriority::kOverview,
                     [this, work, ticket = ticket_](const std::stop_token& stop) { runWork(work, ticket, stop); });
      }
    }
  }
}

// Waits until every tile of the range is pinned, or an allocation failed, or the samples failed to
// read, or setAnalysis or releaseSignal started a new epoch, or select changed the overview; in
// the last two cases it returns without throwing.
void PeakColumns::computeNow(std::int64_t first, std::int64_t end) {
  request(first, end);
  std::unique_lock lock(mutex_);
  const std::uint64_t epoch = epoch_;
  const PeakBins bins = bins_;
  changed_.wait(lock, [&] {
    return static_cast<std::int64_t>(pinned_.size()) >= endTile_ - firstTile_ || failed_ || sourceFailure_ ||
           epoch != epoch_ || !(bins == bins_);
  });
  if (failed_) throw std::bad_alloc();
  // A failure to read is thrown only if the range did not become exact anyway.
  if (sourceFailure_ && static_cast<std::int64_t>(pinned_.size()) < endTile_ - firstTile_) {
    std::rethrow_exception(sourceError_);
  }
}

std::optional<std::string> PeakColumns::sourceFailure() const {
  const std::lock_guard lock(mutex_);
  return sourceFailure_;
}

std::int64_t PeakColumns::width() const {
  const std::lock_guard lock(mutex_);
  return settings_.fftSize == 0 ? 0 : bins_.pixelCount();
}

std::int32_t PeakColumns::height() const {
  const std::lock_guard lock(mutex_);
  return settings_.rows();
}

// Pinned tiles count in full. Running exact jobs of the current request count the columns walked
// so far, capped one short of their tile's work, so the total reaches wantedWork_ only once every
// tile is pinned.
AnalysisProgress PeakColumns::progress() const {
  const std::lock_guard lock(mutex_);
  std::int64_t ready = 0;
  for (const auto& entry : pinned_) ready += workOfLocked(entry.first);
  for (const std::shared_ptr<Job>& job : running_) {
    if (job->preview || job->epoch != epoch_ || !(job->key.bins == bins_) || job->key.tile < firstTile_ || job->key.tile >= endTile_ ||
        pinned_.count(job->key) != 0) {
      continue;
    }
    ready += std::min(job->columnsDone.load(std::memory_order_relaxed), workOfLocked(job->key) - 1);
  }
  return {ready, wantedWork_};
}

// A tile with neither an exact image nor a preview yields no block, leaving a gap among the
// blocks.
void PeakColumns::readColumns(std::int64_t first, std::int64_t end, std::vector<ColumnBlock>& blocks) const {
  const std::lock_guard lock(mutex_);
  if (settings_.fftSize == 0) return;
  first = std::max<std::int64_t>(first, 0);
  end = std::min(end, bins_.pixelCount());
  for (std::int64_t column = first; column < end;) {
    const std::int64_t tile = column / kTilePixels;
    const std::int64_t tileFirst = tile * kTilePixels;
    const std::int64_t tileEnd = std::min(end, tileFirst + kTilePixels);
    const Key key{bins_, tile};
    std::shared_ptr<const GreyImage> image;
    if (const auto found = pinned_.find(key); found != pinned_.end()) {
      image = found->second;
    } else if (std::shared_ptr<const GreyImage> cached = findExact(key)) {
      image = std::move(cached);
    } else if (const auto preview = previews_.find(key); preview != previews_.end()) {
      image = preview->second;
    }
    if (image) {
      // The block points into row 0 at the column's offset with the image's width as stride, and
      // holds the image so that it outlives a later eviction.
      blocks.push_back({column, static_cast<std::int32_t>(tileEnd - column), image->row(0) + (column - tileFirst),
                        image->width(), image});
    }
    column = tileEnd;
  }
}

// A preview shows each pixel's first column only: one frame per pixel, starting at column * hop
// samples.
std::shared_ptr<GreyImage> PeakColumns::computePreview(const Key& key, const SignalSpan& signal,
                                                       const AnalysisSettings& settings,
                                                       const std::stop_token& stop) const {
  const std::int64_t tileFirst = key.tile * kTilePixels;
  const std::int64_t pixels = std::min(kTilePixels, key.bins.pixelCount() - tileFirst);
  auto tile = std::make_shared<GreyImage>(static_cast<std::int32_t>(pixels), settings.rows());
  // Past the image's width (a frame that starts there is never shown) or without a frame: white,
  // as in the whole image. The pixels' first columns increase, so those painted come first.
  const std::int64_t painted =
      std::min(spectrogramFrameCount(signal.count, settings), spectrogramWidth(signal.count, settings));
  std::vector<std::int64_t> starts;
  starts.reserve(static_cast<std::size_t>(pixels));
  for (std::int64_t x = 0; x < pixels; ++x) {
    const std::int64_t column = key.bins.first(tileFirst + x);
    // Pixels' first columns increase, so once one is past the painted columns all the later ones
    // are too.
    if (column >= painted) break;
    starts.push_back(column * settings.hop());
  }
  LaneFrames frames = laneFramesOf(signal, settings);
  // frames now reads its start offsets from starts, so lane x is pixel x of this tile.
  frames.starts = starts.data();
  const InstructionSet set = bestInstructionSet();
  LaneBuffers& buffers = threadLaneBuffers();
  // Each pixel's frame is its own: they are transformed side by side, a vector of them at a time.
  const auto count = static_cast<std::int64_t>(starts.size());
  const std::int64_t step = laneCount(set);
  // Reused by each call on the same worker thread, so batches do not reallocate.
  thread_local std::vector<std::int16_t> gathered;
  thread_local std::vector<std::int64_t> gatheredStarts;
  for (std::int64_t x = 0; x < count; x += step) {
    // Checked once per batch; a null result stores nothing in runWork.
    if (stop.stop_requested()) return nullptr;
    const std::int64_t end = std::min(count, x + step);
    if (signal.data != nullptr) {
      lanePaint(set, frames, x, end, tile->row(0), tile->width(), 0, settings.rows(), buffers.scratch.data(),
                buffers.levels.data());
    } else {
      // Pixels' frames lie far apart: each is read on its own, and painted as column x onwards.
      LaneFrames batch = frames;
      gatherFrameSamples(signal, batch, starts.data() + x, end - x, gathered, gatheredStarts);
      lanePaint(set, batch, 0, end - x, tile->row(0) + x, tile->width(), 0, settings.rows(), buffers.scratch.data(),
                buffers.levels.data());
    }
  }
  return tile;
}

// Level 2^n of a tile is the pairwise maximum of level 2^(n-1)'s two tiles under it, and so on:
// the finest cached level whose tiles cover this one's pixels does.
std::shared_ptr<GreyImage> PeakColumns::reduceFromFiner(const Key& key) {
  // Only power-of-two overviews of at least 2 columns per pixel are reduced. The loop tries k/2
  // first, then k/4, down to 2: for k 8 and tile 3 it needs tiles 6 and 7 of overview 4, or else
  // tiles 12 to 15 of overview 2.
  const std::int64_t k = key.bins.columnsPerPixel;
  if (key.bins.fitted() || k < 2 || (k & (k - 1)) != 0) return nullptr;
  for (std::int64_t finer = k / 2; finer >= 2; finer /= 2) {
    const std::int64_t ratio = k / finer;
    const PeakBins finerBins{finer, key.bins.columnCount, 0};
    std::vector<std::shared_ptr<const GreyImage>> parts;
    {
      // The lock is held only while the parts are collected; the shared pointers keep them alive
      // if the cache evicts them during the reduction.
      const std::lock_guard lock(mutex_);
      for (std::int64_t i = 0; i < ratio; ++i) {
        const std::int64_t tile = key.tile * ratio + i;
        // Finer tiles past the end of the finer overview are not needed.
        if (tile * kTilePixels >= finerBins.pixelCount()) break;
        std::shared_ptr<const GreyImage> part = findExact({finerBins, tile});
        if (!part) break;
        parts.push_back(std::move(part));
      }
    }
    // Near the end, fewer than ratio finer tiles exist; a level is used only if all of those that
    // exist are cached.
    const std::int64_t needed =
        std::min(ratio, (finerBins.pixelCount() + kTilePixels - 1) / kTilePixels - key.tile * ratio);
    if (static_cast<std::int64_t>(parts.size()) != needed) continue;
    const std::int64_t tileFirst = key.tile * kTilePixels;
    const std::int64_t pixels = std::min(kTilePixels, key.bins.pixelCount() - tileFirst);
    auto tile = std::make_shared<GreyImage>(static_cast<std::int32_t>(pixels), parts.front()->height());
    for (std::int32_t r = 0; r < tile->height(); ++r) {
      std::uint8_t* out = tile->row(r);
      std::memset(out, 0, static_cast<std::size_t>(pixels));
      for (std::int64_t p = 0; p < static_cast<std::int64_t>(parts.size()); ++p) {
        const GreyImage& part = *parts[static_cast<std::size_t>(p)];
        const std::uint8_t* in = part.row(r);
        for (std::int32_t i = 0; i < part.width(); ++i) {
          // Finer pixel (p * kTilePixels + i) of this tile's span lies under pixel (...) / ratio.
          std::uint8_t& level = out[(p * kTilePixels + i) / ratio];
          level = std::max(level, in[i]);
        }
      }
    }
    return tile;
  }
  return nullptr;
}

// The callback fires only when columnsDone crosses a multiple of a hundredth of the request. With
// wantedWork_ 6400 the step is 64, so going from 60 to 68 fires it. It runs after the mutex is
// released.
void PeakColumns::reportAdvance(Job& job, std::int64_t columns, std::uint64_t epoch) {
  const std::int64_t before = job.columnsDone.fetch_add(columns, std::memory_order_relaxed);
  std::function<void()> callback;
  {
    const std::lock_guard lock(mutex_);
    const std::int64_t step = std::max<std::int64_t>(wantedWork_ / 100, 1);
    if (epoch == epoch_ && job.key.bins == bins_ && (before + columns) / step != before / step) {
      callback = readyCallback_;
    }
  }
  if (callback) callback();
}

std::shared_ptr<GreyImage> PeakColumns::computeExact(Job& job, const SignalSpan& signal,
                                                     const AnalysisSettings& settings, std::uint64_t generation,
                                                     std::uint64_t epoch) {
  const Key& key = job.key;
  const std::stop_token stop = job.stop.get_token();
  // A reduced tile is returned, and then stored, as exact.
  if (std::shared_ptr<GreyImage> reduced = reduceFromFiner(key)) return reduced;
  const std::int64_t tileFirst = key.tile * kTilePixels;
  const std::int64_t pixels = std::min(kTilePixels, key.bins.pixelCount() - tileFirst);
  const std::int32_t rows = settings.rows();
  auto tile = std::make_shared<GreyImage>(static_cast<std::int32_t>(pixels), rows);
  // Zeroed, because raiseTo only raises levels.
  for (std::int32_t r = 0; r < rows; ++r) std::memset(tile->row(r), 0, static_cast<std::size_t>(pixels));

  // Only the columns of the image count: a pixel covering none of them stays white.
  const std::int64_t imageWidth = spectrogramWidth(signal.count, settings);
  const std::int64_t first = key.bins.first(tileFirst);
  const std::int64_t end = std::min(key.bins.end(tileFirst + pixels - 1), imageWidth);
  for (std::int64_t x = 0; x < pixels; ++x) {
    // Pixels whose first column lies at or past imageWidth are white.
    if (key.bins.first(tileFirst + x) < imageWidth) continue;
    for (std::int32_t r = 0; r < rows; ++r) tile->row(r)[x] = GreyImage::kWhite;
  }
  const std::int64_t frameCount = spectrogramFrameCount(signal.count, settings);
  const std::int64_t lentColumns = tileColumnsFor(rows);
  LaneFrames frames = laneFramesOf(signal, settings);
  thread_local std::vector<std::int16_t> samples;
  const InstructionSet set = bestInstructionSet();
  LaneBuffers& buffers = threadLaneBuffers();
  GreyImage piece(kLanePaintColumns, rows);
  std::vector<std::int32_t> pixelOfColumn;
  for (std::int64_t column = first; column < end;) {
    if (stop.stop_requested()) return nullptr;
    // The analysis' own tiles, where it has them, spare the transforms.
    if (lender_ != nullptr) {
      // The lender's tile containing column; it is used only if it is cached for this generation,
      // FFT size, shift divisor and window.
      const std::int64_t lentIndex = column / lentColumns;
      const std::int64_t lentFirst = lentIndex * lentColumns;
      if (std::shared_ptr<const Tile> lent = lender_->cachedTile(
              TileKey{generation, settings.fftSize, settings.shiftDivisor, lentFirst, settings.window})) {
        // The run goes on to the end of the lent tile, or to end if that comes first.
        const std::int64_t runEnd = std::min(end, lentFirst + lent->pixels.width());
        raiseTo(*tile, key.bins, tileFirst, column, runEnd, lent->pixels.row(0) + (column - lentFirst),
                lent->pixels.width(), pixelOfColumn);
        reportAdvance(job, runEnd - column, epoch);
        column = runEnd;
        continue;
      }
    }
    // Columns without a lent tile are painted kLanePaintColumns at a time into piece, which is
    // reused across the loop.
    const std::int64_t pieceEnd = std::min(end, column + kLanePaintColumns);
    // Columns below painted have a frame. With column 128, pieceEnd 192 and frameCount 150,
    // painted is 150, and columns 150 to 191 stay white.
    const std::int64_t painted = std::clamp(frameCount, column, pieceEnd);
    if (painted < pieceEnd) {
      // Columns without a frame are white in the whole image.
      for (std::int32_t r = 0; r < rows; ++r) std::memset(piece.row(r), GreyImage::kWhite, kLanePaintColumns);
    }
    if (painted > column) {
      // Only the columns with frames have their samples attached before painting.
      attachFrameSamples(signal, frames, column, painted, samples);
      lanePaint(set, frames, column, painted, piece.row(0), piece.width(), column, rows, buffers.scratch.data(),
                buffers.levels.data());
    }
    raiseTo(*tile, key.bins, tileFirst, column, pieceEnd, piece.row(0), piece.width(), pixelOfColumn);
    reportAdvance(job, pieceEnd - column, epoch);
    column = pieceEnd;
  }
  return tile;
}

void PeakColumns::runWork(const Work& work, std::uint64_t ticket, const std::stop_token& poolStop) {
  std::unique_lock lock(mutex_);
  // Work queued before the last queue rebuild does nothing.
  if (ticket != ticket_) return;  // queued before the queue was rebuilt
  // Work already done is skipped; a preview is also skipped once the tile is exact.
  if (work.preview ? previews_.count(work.key) != 0 || exact_.contains(work.key) : exact_.contains(work.key)) return;
  if (sourceFailure_) return;
  // The job joins running_ before the lock is released, so a request can stop it and setAnalysis
  // waits for it.
  auto job = std::make_shared<Job>();
  job->key = work.key;
  job->preview = work.preview;
  job->epoch = epoch_;
  running_.push_back(job);
  // Copies taken under the lock keep the unlocked computation on one consistent analysis.
  const SignalSpan signal = signal_;
  const AnalysisSettings settings = settings_;
  const std::uint64_t generation = generation_;
  const std::uint64_t epoch = epoch_;
  lock.unlock();

  std::shared_ptr<GreyImage> tile;
  bool failed = false;
  std::optional<std::string> unreadable;
  std::exception_ptr unreadableError;
  {
    // A cancellation by the pool is passed on to the job's own stop source.
    const std::stop_callback poolStopped(poolStop, [&job] { job->stop.request_stop(); });
    try {
      tile = work.preview ? computePreview(work.key, signal, settings, job->stop.get_token())
                          : computeExact(*job, signal, settings, generation, epoch);
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const AppError& error) {
      unreadable = error.what();
      unreadableError = std::current_exception();
    }
  }

  lock.lock();
  // Removing the job before notifying changed_ is what lets setAnalysis and releaseSignal stop
  // waiting.
  std::erase(running_, job);
  const bool current = epoch == epoch_;
  std::function<void()> callback;
  // A read failure is recorded only for the signal still current, and only the first one; then all
  // of that signal's remaining work is dropped or stopped.
  if (unreadable && generation == generation_ && sameSamples(signal, signal_) && !sourceFailure_) {
    // The rest of this signal's work would fail the same way; the owner learns it at its next look.
    sourceFailure_ = std::move(unreadable);
    sourceError_ = unreadableError;
    dropQueuedLocked();
    stopAllLocked();
    callback = readyCallback_;
  }
  // Results of an earlier epoch are dropped. An exact tile enters the cache even if its overview
  // is no longer selected, but is pinned only inside the current request.
  if (tile && current) {
    const bool selected = work.key.bins == bins_;
    if (work.preview) {
      if (selected && !exact_.contains(work.key)) previews_[work.key] = tile;
    } else {
      insertExact(work.key, tile);
      previews_.erase(work.key);
      if (selected && work.key.tile >= firstTile_ && work.key.tile < endTile_) pinned_[work.key] = tile;
    }
    if (selected) callback = readyCallback_;
  } else if (failed && current) {
    failed_ = true;
  }
  changed_.notify_all();
  lock.unlock();
  if (callback) callback();
}

}  // namespace spectrum
