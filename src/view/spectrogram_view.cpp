/*
 * Links the shared SignalStore to two caches of analysed columns and to a composer that draws the
 * visible part into a grey image. tiles_ serves views at 1:1 or zoomed in, and peaks_ serves
 * overview zoom levels. Each compose call tells the caches which signal and settings are current,
 * requests the shown columns and lets the composer draw. It records what is still pending and how
 * far the work has got, which complete() and progress() then read. The rest maps view pixels to
 * time and frequency and builds the readout cell, using tickets to discard stale answers. It also
 * keeps the marker as a sample and a frequency, sets up playback and following, and gathers read
 * failures, under a mutex and tied to a signal generation.
 */
#include "view/spectrogram_view.h"

#include <algorithm>
#include <cmath>

#include "analysis/level_mapping.h"
#include "common/app_error.h"
#include "common/translation.h"
#include "view/progress_text.h"

namespace spectrum {

// A source failure overrides any progress; an exact overview or a completed column set also says
// nothing.
std::vector<std::string> progressForms(const ViewComposition& composition) {
  if (composition.sourceFailure) return {};
  if (composition.overview) {
    if (composition.exact) return {};
    return progressForms(ProgressKind::kProvisionalOverview, composition.progress.ready, composition.progress.wanted);
  }
  if (composition.progress.complete()) return {};
  return progressForms(ProgressKind::kColumns, composition.progress.ready, composition.progress.wanted);
}

// The peak cache gets a pointer to tiles_ and a quarter of the cache budget.
SpectrogramView::SpectrogramView(SignalStore& store, std::size_t cacheBytes, std::int32_t threadCount)
    : store_(store), tiles_(cacheBytes, threadCount), peaks_(&tiles_, cacheBytes / 4, threadCount) {}

// The cell search is cancelled first. Each cache's callback is cleared before that cache lets go
// of the signal, so no ready notification comes through from then on.
SpectrogramView::~SpectrogramView() {
  cellSearch_.cancel();
  peaks_.setReadyCallback(nullptr);
  peaks_.releaseSignal();
  tiles_.setReadyCallback(nullptr);
  tiles_.releaseSignal();
}

void SpectrogramView::setReadyCallback(std::function<void()> callback) {
  // Copies the callback into tiles_ before it is moved into peaks_; reversing the two lines would
  // give tiles_ an empty function.
  tiles_.setReadyCallback(callback);
  peaks_.setReadyCallback(std::move(callback));
}

bool SpectrogramView::makeFFT(const BuildRequest& request) {
  // The viewport is recorded before the store is rebuilt, so the view's size matches the analysis
  // made for it.
  setViewport(request.viewWidth, request.viewHeight);
  return spectrum::makeFFT(store_, request);
}

bool SpectrogramView::makeFFT(const AnalysisSettings& settings, std::int32_t viewWidth, std::int32_t viewHeight) {
  setViewport(viewWidth, viewHeight);
  return spectrum::makeFFT(store_, settings, viewWidth, viewHeight);
}

void SpectrogramView::releaseSignal() {
  forgetReadFailures();
  peaks_.releaseSignal();
  tiles_.releaseSignal();
  // Clearing the remembered signal makes the next setAnalysisOf count a new analysis, even for the
  // same data.
  analysedSamples_ = nullptr;
  analysedCount_ = -1;
}

bool SpectrogramView::analysisShown() const {
  return store_.sampleCount > 0 && store_.fftSize > 0 && store_.shiftDivisor > 0 && !store_.viewImage.empty();
}

AnalysisSettings SpectrogramView::settings() const { return analysisSettingsOf(store_); }

std::int64_t SpectrogramView::hop() const {
  // Integer division: 2048 / 4 gives a hop of 512. It is 0 while nothing is analysed, which many
  // methods below check before dividing by it.
  return store_.fftSize > 0 && store_.shiftDivisor > 0 ? store_.fftSize / store_.shiftDivisor : 0;
}

void SpectrogramView::setLook(const ViewChoices& look) {
  look_ = look;
  tiles_.setLevelMapping(look.levels);
}

ViewComposer::RowBand SpectrogramView::shownRows() const {
  // Non-linear scales use an empty band, meaning all rows; their row choice comes from the
  // scale-row table instead.
  if (look_.frequencyScale != FrequencyScale::kLinear) return {};
  return bandRows(look_.band, store_.sampleRate, store_.fftSize);
}

FrequencyBand SpectrogramView::shownBand() const {
  if (look_.frequencyScale != FrequencyScale::kLinear) {
    return scaleEnds(look_.frequencyScale, look_.band, store_.sampleRate, store_.fftSize);
  }
  return shownFrequencies(shownRows(), store_.sampleRate, store_.fftSize);
}

double SpectrogramView::frequencyAtRow(std::int32_t y) const {
  const FrequencyBand shown = shownBand();
  // height runs from 1 at the top row (y = 0) to 0 at y = viewHeight. With a linear 0–22 050 Hz
  // band and 441 rows, y = 341 gives 100/441 of the band, 5 000 Hz.
  const double height = viewHeight_ > 0 ? static_cast<double>(viewHeight_ - y) / viewHeight_ : 0;
  if (look_.frequencyScale != FrequencyScale::kLinear) return frequencyAtHeight(look_.frequencyScale, shown, height);
  return shown.lowHz + (shown.highHz - shown.lowHz) * (viewHeight_ - y) / std::max(viewHeight_, 1);
}

FrequencyBand SpectrogramView::zoomedBandAt(std::int32_t y, double factor) const {
  const double nyquist = store_.sampleRate / 2.0;
  // Two bins at least, so that a band always shows something to tell apart.
  const double leastWidth = 2.0 * store_.sampleRate / std::max(store_.fftSize, 1);
  const FrequencyBand shown = shownBand();
  if (look_.frequencyScale != FrequencyScale::kLinear) {
    return zoomedBandOnScale(look_.frequencyScale, shown, frequencyAtRow(y), factor, store_.sampleRate,
                             store_.fftSize, leastWidth);
  }
  // An empty band passed for the whole band lets zoomedBand start from the full range up to
  // nyquist.
  return zoomedBand(look_.band.whole() ? FrequencyBand{} : shown, frequencyAtRow(y), factor, nyquist, leastWidth);
}

void SpectrogramView::prepareScaleRows() {
  const ScaleRowsKey key{look_.frequencyScale, look_.band, store_.sampleRate, store_.fftSize, viewHeight_};
  // The table is rebuilt only when scale, band, rate, transform size or view height changes; for
  // the linear scale it stays empty.
  if (key == scaleRowsKey_) return;
  scaleRowsKey_ = key;
  scaleRows_.clear();
  if (key.scale != FrequencyScale::kLinear) {
    scaleRows_ = scaleRows(key.scale, shownBand(), key.sampleRate, key.fftSize, key.viewHeight);
  }
  composer_.setMaxRows(scaleRows_);
}

void SpectrogramView::setViewport(std::int32_t width, std::int32_t height) {
  viewWidth_ = std::max(width, 0);
  viewHeight_ = std::max(height, 0);
}

ZoomGeometry SpectrogramView::geometry() const { return ZoomGeometry(zoom_, store_.columnCount, viewWidth_); }

double SpectrogramView::columnsPerViewPixel() const {
  // Zoomed in by 4, a column spans 4 pixels, so 0.25 columns per pixel; zoomed out by 4, it is 4
  // columns per pixel. Otherwise the whole signal fits the width: 10 000 columns in 500 pixels
  // give 20.
  if (zoom_.kind == ZoomLevel::Kind::kIn) return 1.0 / zoom_.factor;
  if (zoom_.kind == ZoomLevel::Kind::kOut) return zoom_.factor;
  return static_cast<double>(store_.columnCount) / std::max(viewWidth_, 1);
}

std::int32_t SpectrogramView::zoomTo(const ZoomLevel& zoom, std::int64_t x, std::int32_t scrollValue) {
  if (zoom == zoom_) return scrollValue;
  // Finds the column under x before the zoom changes, then the scroll value that keeps it under x
  // after. The anchor recorded here is handed to anchoredColumn on the next zoom.
  const std::int64_t column = anchoredColumn(zoomAnchor_, geometry(), scrollValue, x);
  zoom_ = zoom;
  const std::int32_t value = geometry().scrollValueFor(column, x);
  zoomAnchor_ = ZoomAnchor{column, x, value, zoom_};
  return value;
}

void SpectrogramView::setAnalysisOf(TiledSpectrogram& tiles) {
  const SignalSpan signal = signalSpanOf(store_);
  const AnalysisSettings settings = analysisSettingsOf(store_);
  // A new analysis is counted when the data pointer, count, generation or settings differ from the
  // last ones seen.
  if (signal.data != analysedSamples_ || signal.count != analysedCount_ ||
      store_.signalGeneration != analysedGeneration_ || !(settings == analysedSettings_)) {
    analysedSamples_ = signal.data;
    analysedCount_ = signal.count;
    if (store_.signalGeneration != analysedGeneration_) {
      cellSearch_.cancel();  // and its failure, of the signal before
      const std::lock_guard lock(readFailureMutex_);
      // A failure noted for the current generation survives; only one from an earlier signal is
      // cleared.
      if (readFailureGeneration_ != store_.signalGeneration) readFailure_.reset();
    }
    analysedGeneration_ = store_.signalGeneration;
    analysedSettings_ = settings;
    ++analysesStarted_;
  }
  // Passed on on every call, whether or not anything changed.
  tiles.setAnalysis(signal, store_.signalGeneration, settings);
}

std::optional<std::int64_t> SpectrogramView::selectOverview(const ZoomGeometry& geometry, std::int32_t scrollValue) {
  const std::optional<PeakBins> overview = geometry.overviewBins();
  if (!overview) return std::nullopt;
  peaks_.setAnalysis(signalSpanOf(store_), store_.signalGeneration, analysisSettingsOf(store_));
  peaks_.select(*overview);
  // The geometry's source position is the first overview column at this scroll value.
  return geometry.sourcePosition(scrollValue);
}

void SpectrogramView::requestShown(const ZoomGeometry& geometry, std::int32_t scrollValue) {
  setAnalysisOf(tiles_);
  const std::int64_t width = viewWidth_;
  if (const std::optional<std::int64_t> first = selectOverview(geometry, scrollValue)) {
    peaks_.request(*first, *first + width);
    // Tiles still asked for by an earlier view at 1:1 would run ahead of the overview's work.
    tiles_.request(0, 0);
    return;
  }
  peaks_.request(0, 0);
  // The columns shown, which at 1:1 are [scrollValue, scrollValue + width).
  const std::int64_t first = geometry.columnsAt(scrollValue, 0).first;
  const std::int64_t shown = geometry.columnsAt(scrollValue, width - 1).end - first;
  // While idle the workers go on a screen further in the direction the view last moved.
  const std::int64_t ahead = first >= lastFirstColumn_ ? shown : -shown;
  lastFirstColumn_ = first;
  tiles_.request(first, first + shown, ahead);
}

ViewComposition SpectrogramView::compose(std::int32_t scrollValue, GreyImage& image) {
  const ZoomGeometry geometry = this->geometry();
  requestShown(geometry, scrollValue);
  ViewComposition composition;
  composition.overview = geometry.overviewBins().has_value();
  // Asked before the composition reads the tiles: exact then means exact in the picture too.
  composition.exact = composition.overview && peaks_.exact();
  overviewShown_ = composition.overview;
  overviewExact_ = composition.exact;
  composer_.setRowBand(shownRows());
  // The row band and the scale-row table must be set before compose, which draws with both.
  prepareScaleRows();
  composer_.compose(tiles_, &peaks_, geometry, scrollValue, image);
  composition.pending = composer_.pending();
  composition.shown = composer_.shown();
  composition.progress = composition.overview ? peaks_.progress() : tiles_.progress();
  composition.sourceFailure = sourceFailure();
  // Kept so that complete() and cellAt can see the columns still pending from this drawing.
  last_ = composition;
  return composition;
}

void SpectrogramView::computeNow(std::int32_t scrollValue) {
  const ZoomGeometry geometry = this->geometry();
  setAnalysisOf(tiles_);
  const std::int64_t width = viewWidth_;
  if (const std::optional<std::int64_t> first = selectOverview(geometry, scrollValue)) {
    peaks_.computeNow(*first, *first + width);
    return;
  }
  // Computes on the calling thread the same columns requestShown would request.
  tiles_.computeNow(geometry.columnsAt(scrollValue, 0).first, geometry.columnsAt(scrollValue, width - 1).end);
}

bool SpectrogramView::complete() const {
  // overviewExact_ is atomic, read here through load().
  return last_.pending.empty() && (overviewShown_ ? overviewExact_.load() : tiles_.progress().complete());
}

std::optional<std::string> SpectrogramView::sourceFailure() const {
  // The order fixes which message is shown when several sources fail: tiles first, then peaks,
  // then the cell search, then reads made here.
  if (std::optional<std::string> failure = tiles_.sourceFailure()) return failure;
  if (std::optional<std::string> failure = peaks_.sourceFailure()) return failure;
  if (std::optional<std::string> failure = cellSearch_.sourceFailure()) return failure;
  const std::lock_guard lock(readFailureMutex_);
  return readFailure_;
}

void SpectrogramView::noteReadFailure(const std::string& message) {
  const std::lock_guard lock(readFailureMutex_);
  // Only the first message is kept until the failures are forgotten; its generation lets
  // setAnalysisOf keep it for the same signal.
  if (readFailure_) return;
  readFailure_ = message;
  readFailureGeneration_ = store_.signalGeneration;
}

void SpectrogramView::forgetReadFailures() {
  cellSearch_.cancel();
  const std::lock_guard lock(readFailureMutex_);
  readFailure_.reset();
}

AnalysisProgress SpectrogramView::progress() const {
  return overviewShown_ ? peaks_.progress() : tiles_.progress();
}

ColumnRange SpectrogramView::columnsShown(std::int32_t scrollValue) const {
  return geometry().columnsShown(scrollValue);
}

std::int64_t SpectrogramView::leftColumn(std::int32_t scrollValue) const {
  return geometry().columnsAt(scrollValue, 0).first;
}

AxesPlacement SpectrogramView::axesPlacement(std::int32_t scrollValue) const {
  const std::int32_t rate = std::max(store_.sampleRate, 1);
  // Seconds per column is the hop over the rate: 512 / 44 100 ≈ 0.0116 s, multiplied by columns
  // per pixel to give seconds per pixel. The rate is at least 1 so there is no division by 0.
  const double secondsPerColumn = static_cast<double>(analysisSettingsOf(store_).hop()) / rate;
  AxesPlacement placement;
  placement.firstSecond = static_cast<double>(leftColumn(scrollValue)) * secondsPerColumn;
  placement.secondsPerColumn = secondsPerColumn * columnsPerViewPixel();
  // Recordings of an hour or more get clock-style time labels.
  placement.clock = static_cast<double>(store_.sampleCount) / rate >= 3600;
  placement.shown = shownBand();
  placement.scale = look_.frequencyScale;
  return placement;
}

ReadoutInput SpectrogramView::readoutInputAt(std::int32_t x, std::int32_t y, std::int32_t scrollValue,
                                             std::int32_t shiftIndex) const {
  ReadoutInput input;
  input.x = x;
  input.y = y;
  input.sampleCount = store_.sampleCount;
  input.sampleRate = store_.sampleRate;
  input.fftSize = store_.fftSize;
  input.firstColumn = geometry().sourcePosition(scrollValue);
  input.shiftIndex = shiftIndex;
  input.viewHeight = viewHeight_;
  input.frequencyScale = look_.frequencyScale;
  // Band limits are filled in only when they differ from the whole linear range, so a whole linear
  // band leaves them unset.
  if (!look_.band.whole() || look_.frequencyScale != FrequencyScale::kLinear) {
    const FrequencyBand shown = shownBand();
    input.bandLowHz = shown.lowHz;
    input.bandHighHz = shown.highHz;
  }
  if (!zoom_.oneToOne()) {
    // The time of the first column the pixel covers.
    input.firstColumn = geometry().columnsAt(scrollValue, x).first;
    // With firstColumn set to the pixel's first column and x set to 0, firstColumn + x still names
    // that column.
    input.x = 0;
  }
  return input;
}

std::optional<CellReading> SpectrogramView::cellAt(std::int32_t x, std::int32_t y, std::int32_t scrollValue,
                                                   const GreyImage& picture, const CellFound& found) {
  // Incremented even when the call refuses, so any search answer still under way carries an old
  // ticket.
  ++cellTicket_;  // an answer still on its way is for another cell
  if (!analysisShown() || x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return std::nullopt;
  ColumnRange span = geometry().columnsAt(scrollValue, x);
  // The pixel's columns are clamped to those the signal has, so an edge pixel may cover fewer of
  // them.
  span.first = std::max<std::int64_t>(span.first, 0);
  span.end = std::min<std::int64_t>(span.end, store_.columnCount);
  const AnalysisSettings settings = analysisSettingsOf(store_);
  std::optional<std::int32_t> row;
  if (look_.frequencyScale == FrequencyScale::kLinear) {
    row = spectrogramRowAt(y, picture.height(), shownRows(), settings.rows());
  } else {
    // The composition's table, unless the picture is of another size than the view.
    const ScaleRowsKey key{look_.frequencyScale, look_.band, store_.sampleRate, store_.fftSize, picture.height()};
    std::vector<ViewComposer::RowBand> other;
    // When the picture's height differs from the cached key, the table is computed afresh for this
    // call only.
    if (!(key == scaleRowsKey_)) other = scaleRows(key.scale, shownBand(), key.sampleRate, key.fftSize, key.viewHeight);
    const std::vector<ViewComposer::RowBand>& rows = key == scaleRowsKey_ ? scaleRows_ : other;
    if (static_cast<std::size_t>(y) < rows.size()) row = loudestRow(x, scrollValue, rows[static_cast<std::size_t>(y)]);
  }
  if (span.empty() || !row || sourceFailure()) return std::nullopt;
  CellReading cell;
  cell.level = picture.pixel(x, y);
  // Row 0 is the top of the picture, the Nyquist bin: with a transform of 2048, row 0 is bin 1024.
  cell.bin = settings.fftSize / 2 - *row;
  if (span.size() == 1) {
    std::optional<LoudestFrame> frame;
    try {
      // A single column is computed on this thread; a read failure is noted and no reading is
      // given.
      frame = loudestFrame(signalSpanOf(store_), settings, span.first, span.end, cell.bin);
    } catch (const AppError& error) {
      noteReadFailure(error.what());
      return std::nullopt;
    }
    cell.magnitude = frame->magnitude;
    cell.frame = span.first;
    const bool pending = std::any_of(last_.pending.begin(), last_.pending.end(),
                                     [x](const ViewColumns& columns) { return x >= columns.first && x < columns.end; });
    // The picture has no level there yet; the one it will draw is the magnitude's.
    if (pending) cell.level = mappedLevel(tiles_.levelMapping(), *cell.magnitude);
    return cell;
  }
  // An overview pixel: the cell is its columns' loudest in that bin, thousands of transforms away
  // at the coarsest zooms, so it is looked for off this thread.
  cellSearch_.start(signalSpanOf(store_), settings, span.first, span.end, cell.bin, cellTicket_,
                    [cell, found](std::uint64_t ticket, const LoudestFrame& loudest) {
                      CellReading answer = cell;
                      answer.magnitude = loudest.magnitude;
                      answer.frame = loudest.column;
                      found(ticket, answer);
                    });
  return cell;
}

std::int32_t SpectrogramView::loudestRow(std::int32_t x, std::int32_t scrollValue, ViewComposer::RowBand rows) const {
  // A band of one row needs no comparison.
  if (rows.count <= 1) return rows.first;
  const ZoomGeometry geometry = this->geometry();
  std::vector<ColumnBlock> blocks;
  if (geometry.overviewBins()) {
    const std::int64_t column = geometry.sourcePosition(scrollValue) + x;
    peaks_.readColumns(column, column + 1, blocks);
  } else {
    const std::int64_t column = geometry.columnsAt(scrollValue, x).first;
    tiles_.readColumns(column, column + 1, blocks);
  }
  // If the column is not computed yet, the band's middle row stands in.
  if (blocks.empty()) return rows.first + rows.count / 2;
  const ColumnBlock& block = blocks.front();
  std::int32_t loudest = rows.first;
  for (std::int32_t row = rows.first; row < rows.first + rows.count; ++row) {
    // The comparison is strict, so among equal levels the upper row wins.
    if (block.pixels[row * block.stride] > block.pixels[loudest * block.stride]) loudest = row;
  }
  return loudest;
}

bool SpectrogramView::setMarker(const ReadoutInput& input) {
  const std::int64_t column = input.firstColumn + input.x;
  const std::optional<double> frequency = readoutFrequency(input);
  if (column < 0 || column >= store_.columnCount || !frequency || hop() <= 0) return false;
  // Stored as the sample where the column's frame starts: column 100 with hop 512 is sample 51
  // 200.
  marker_ = MarkerPlace{column * hop(), *frequency};
  markerGeneration_ = store_.signalGeneration;
  markerFftSize_ = store_.fftSize;
  return true;
}

bool SpectrogramView::dropStaleMarker() {
  // A marker belongs to one signal and one transform size; another shift keeps its time.
  if (!marker_ || (markerGeneration_ == store_.signalGeneration && markerFftSize_ == store_.fftSize)) return false;
  marker_.reset();
  return true;
}

std::optional<ViewPixel> SpectrogramView::markerInView(std::int32_t scrollValue) const {
  if (!marker_ || !analysisShown() || store_.sampleRate <= 0) return std::nullopt;
  // After a shift change the hop differs, so the same sample maps to another column that covers
  // the same time.
  const std::int64_t column = marker_->sample / hop();
  const ZoomGeometry geometry = this->geometry();
  std::optional<std::int64_t> x = geometry.pixelOfColumn(scrollValue, column);
  if (!x) return std::nullopt;
  // Zoomed in, a column is several pixels wide: the cross stands in its middle.
  if (zoom_.kind == ZoomLevel::Kind::kIn) *x = std::min<std::int64_t>(*x + zoom_.factor / 2, viewWidth_ - 1);
  FrequencyBand shown{0, store_.sampleRate / 2.0};
  if (!look_.band.whole() || look_.frequencyScale != FrequencyScale::kLinear) shown = shownBand();
  const double height = viewHeight_;
  // The inverse of frequencyAtRow: with 0–22 050 Hz over 441 rows, 5 000 Hz gives 441 − 100 = 341.
  long double y = height - (marker_->frequencyHz - shown.lowHz) / (shown.highHz - shown.lowHz) * height;
  if (look_.frequencyScale != FrequencyScale::kLinear) {
    // A frequency of 0 or below has no place on the log scale.
    if (!(marker_->frequencyHz > 0) && look_.frequencyScale == FrequencyScale::kLog) return std::nullopt;
    y = height - heightOfFrequency(look_.frequencyScale, shown, marker_->frequencyHz) * height;
  }
  const long double row = std::nearbyint(y);
  // A NaN row fails this test too, since every comparison with it is false.
  if (!(row >= 0 && row < height)) return std::nullopt;
  return ViewPixel{static_cast<std::int32_t>(*x), static_cast<std::int32_t>(row)};
}

std::optional<SpectrogramView::MarkerDistance> SpectrogramView::markerDistance(const ReadoutInput& input) const {
  const std::optional<double> frequency = readoutFrequency(input);
  if (!marker_ || store_.sampleRate <= 0 || !frequency || !analysisShown()) return std::nullopt;
  // The pointer's column times hop, less the marker's sample, over the rate: columns 100 and 50
  // with hop 512 at 44 100 Hz give 25 600 / 44 100 ≈ 0.58 s.
  const std::int64_t pointerSample = (input.firstColumn + input.x) * hop();
  return MarkerDistance{static_cast<double>(pointerSample - marker_->sample) / store_.sampleRate,
                        *frequency - marker_->frequencyHz};
}

std::int64_t SpectrogramView::playStartColumn(std::int32_t scrollValue) const {
  // The marker's column is used only while the marker is on screen; otherwise playback starts at
  // the view's left edge.
  if (markerInView(scrollValue)) return marker_->sample / hop();
  return leftColumn(scrollValue);
}

PlaySpan SpectrogramView::playSpan(std::int64_t startColumn, std::int32_t scrollValue) const {
  if (hop() <= 0) return {};  // nothing analysed, nothing shown
  const ZoomGeometry geometry = this->geometry();
  const std::int64_t firstShown = geometry.columnsAt(scrollValue, 0).first;
  // The columns from the first pixel to the end of the last pixel, so a zoomed-out view counts
  // every column it covers.
  const std::int64_t shown = geometry.columnsAt(scrollValue, viewWidth_ - 1).end - firstShown;
  return visiblePlaySpan(startColumn, firstShown, shown, hop(), store_.columnCount, store_.sampleCount);
}

PlaybackFollow SpectrogramView::followPlayback(const PlaySpan& span, std::int64_t playedMicroseconds,
                                               std::int32_t scrollValue) const {
  PlaybackFollow follow;
  if (hop() <= 0) return follow;
  const std::int64_t column = columnOfSample(sampleAtTime(span, playedMicroseconds, store_.sampleRate), hop());
  const ZoomGeometry geometry = this->geometry();
  if (!zoom_.oneToOne()) {
    // Zoomed, the line stands at the first pixel covering the column, and the view follows it the
    // same way: a column that left the screen is brought to the left edge.
    if (!geometry.pixelOfColumn(scrollValue, column)) {
      // Scrolls to put the heard column at pixel 0, then looks for the line with the new scroll
      // value.
      follow.scrollValue = geometry.scrollValueFor(column, 0);
      scrollValue = *follow.scrollValue;
    }
    if (const std::optional<std::int64_t> x = geometry.pixelOfColumn(scrollValue, column)) {
      follow.line = static_cast<std::int32_t>(*x);
    }
    return follow;
  }
  const std::optional<std::int64_t> position =
      followedScrollPosition(column, geometry.sourcePosition(scrollValue), viewWidth_, geometry.positionMaximum());
  // Reported only when the scroll value actually changes.
  if (position && geometry.scrollValueOfPosition(*position) != scrollValue) {
    follow.scrollValue = geometry.scrollValueOfPosition(*position);
  }
  // The line is placed against the new scroll value when there is one, so it matches the view
  // after scrolling.
  follow.line = lineInView(column, geometry.sourcePosition(follow.scrollValue.value_or(scrollValue)), viewWidth_);
  return follow;
}

bool SpectrogramView::frameSpectrum(std::int64_t column, std::vector<double>& magnitudes) {
  if (store_.sampleCount <= 0 || hop() <= 0 || column < 0 || column >= store_.columnCount) return false;
  if (sourceFailure()) return false;
  const AnalysisSettings settings = analysisSettingsOf(store_);
  // The frame transformer is rebuilt only when the transform size changes, and reused for every
  // other column.
  if (!sliceFrame_ || sliceFrameSize_ != settings.fftSize) {
    sliceFrame_.emplace(settings.fftSize);
    sliceFrameSize_ = settings.fftSize;
  }
  try {
    sliceFrame_->compute(signalSpanOf(store_), settings, column, magnitudes);
  } catch (const AppError& error) {
    noteReadFailure(error.what());
    return false;
  }
  return true;
}

double SpectrogramView::binHz() const {
  // At 44 100 Hz with a transform of 2048, each bin is about 21.5 Hz wide.
  return store_.fftSize > 0 ? static_cast<double>(store_.sampleRate) / store_.fftSize : 0;
}

std::optional<std::int64_t> SpectrogramView::markerColumn() const {
  if (!marker_ || hop() <= 0) return std::nullopt;
  // Uses the current hop, so after a shift change it gives the column at the marker's time.
  return marker_->sample / hop();
}

}  // namespace spectrum
