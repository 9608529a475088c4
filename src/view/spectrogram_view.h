#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/frame_magnitudes.h"
#include "analysis/loudest_frame.h"
#include "analysis/peak_columns.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/tiled_spectrogram.h"
#include "common/grey_image.h"
#include "signal/signal_store.h"
#include "view/axes_placement.h"
#include "view/column_range.h"
#include "view/cursor_readout.h"
#include "view/frequency_band.h"
#include "view/level_readout.h"
#include "view/playback_position.h"
#include "view/view_choices.h"
#include "view/view_composer.h"
#include "view/zoom_level.h"
#include "view/zoomed_view.h"

namespace spectrum {

// What one composition of the view left to show.
struct ViewComposition {
  std::vector<ViewColumns> pending;  // view columns still being computed, drawn as a placeholder
  ViewColumns shown;                 // view columns that show the spectrogram; the rest lie past its ends
  bool overview = false;             // the view shows an overview (zoomed out, or fitted)
  bool exact = false;                // an overview shown with its exact maxima, not the previews
  AnalysisProgress progress;         // of the overview's exact maxima, or of the columns shown
  // The samples could not be read (the file changed on disk): what was ready is shown, the pending
  // columns stay pending, and nothing more is computed for this signal.
  std::optional<std::string> sourceFailure;
};

// The status bar's progress text for a composition, "Обзор (предварительный): 40 %" while an
// overview shows previews or "Расчёт: 40 %" while columns are being computed, then the shorter
// forms a narrow status bar can show instead (progress_text.h); nothing when all is shown, or
// when no more can be shown because the samples could not be read.
std::vector<std::string> progressForms(const ViewComposition& composition);

// A pixel of the view: view column x, row y.
struct ViewPixel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ViewPixel&) const = default;
};

// Where the view goes while a playback is heard: the scroll value that brings the column being
// heard back on screen (when it has left it), and the play line's view column (when it is on screen).
struct PlaybackFollow {
  std::optional<std::int32_t> scrollValue;
  std::optional<std::int32_t> line;
};

// The one owner of what is seen, without any toolkit: the signal and the analysis built from it
// (in the store it is given), the look, the viewport, the zoom and its anchor, the column and
// overview sources behind the picture, the marker and the readouts' arithmetic. A front end reads
// its controls, tells the view, and shows what comes back; the scroll value is the front end's
// (a scroll bar's) and is passed in.
//
// Columns are computed on demand by worker threads: compose() shows what is ready, lists the rest
// as pending and asks for it; the ready callback says when more has arrived. computeNow() waits
// for everything a composition needs, for a picture saved or written from the command line.
//
// All member functions are for one thread, the owner's, except progress().
class SpectrogramView {
 public:
  SpectrogramView(SignalStore& store, std::size_t cacheBytes, std::int32_t threadCount);
  ~SpectrogramView();
  SpectrogramView(const SpectrogramView&) = delete;
  SpectrogramView& operator=(const SpectrogramView&) = delete;

  // Called on a worker thread whenever columns or overview pixels of the current analysis arrive;
  // it must not call back into the view.
  void setReadyCallback(std::function<void()> callback);

  // Brings the store's analysis up to date with the request and the viewport to its size
  // (spectrum::makeFFT); true when the analysis was rebuilt. Throws as spectrum::makeFFT.
  bool makeFFT(const BuildRequest& request);
  // The same for typed settings (the command line).
  bool makeFFT(const AnalysisSettings& settings, std::int32_t viewWidth, std::int32_t viewHeight);
  // Stops all work that reads the samples and waits until none does; a loader calls it before it
  // replaces them.
  void releaseSignal();
  // A signal with a valid analysis and a view image to show it in.
  bool analysisShown() const;
  // Times the column sources were set to another signal or analysis since construction.
  std::uint64_t analysesStarted() const { return analysesStarted_; }

  AnalysisSettings settings() const;
  // Samples between frame starts; 0 without a valid analysis.
  std::int64_t hop() const;
  // Frames of the analysis: the columns the view scrolls over (the store's columnCount).
  std::int64_t frameCount() const { return store_.columnCount; }

  // The look. Another level mapping takes effect at the next composition, without a transform.
  void setLook(const ViewChoices& look);
  const ViewChoices& look() const { return look_; }
  // The band's rows and the frequencies they span, at the current analysis: on a log or mel
  // scale all rows, and the ends of the scale (scaleEnds).
  ViewComposer::RowBand shownRows() const;
  FrequencyBand shownBand() const;
  // The frequency at the bottom edge of view row y (the readout's), on the look's scale.
  double frequencyAtRow(std::int32_t y) const;
  // The look's band narrowed (factor < 1) or widened about view row y, which keeps its frequency:
  // what Shift with the wheel does. Two bins wide at least.
  FrequencyBand zoomedBandAt(std::int32_t y, double factor) const;

  // The view's size in view pixels (the picture's, which makeFFT also sets).
  void setViewport(std::int32_t width, std::int32_t height);
  std::int32_t viewWidth() const { return viewWidth_; }
  std::int32_t viewHeight() const { return viewHeight_; }

  const ZoomLevel& zoom() const { return zoom_; }
  ZoomGeometry geometry() const;
  // Spectrogram columns per view pixel at the zoom shown (a fraction zoomed in).
  double columnsPerViewPixel() const;
  // Goes to another zoom about view pixel x of the view at scrollValue: the column under x stays
  // under it as far as the new scroll range allows (and through further steps about the same x,
  // see ZoomAnchor). Returns the scroll value for the new zoom; the range is geometry()'s.
  std::int32_t zoomTo(const ZoomLevel& zoom, std::int64_t x, std::int32_t scrollValue);

  // Composes the view at scrollValue into image (of the viewport's size) from what is ready, and
  // asks the workers for the rest: at 1:1 and zoomed in the columns shown and then a screen
  // further in the direction the view last moved, zoomed out the overview's pixels shown.
  ViewComposition compose(std::int32_t scrollValue, GreyImage& image);
  // Waits until every column (or exact overview pixel) the view at scrollValue shows is ready.
  // Throws std::bad_alloc when one could not be allocated, and the failure to read the samples
  // (sourceFailure) when one is missing and can no longer be computed.
  void computeNow(std::int32_t scrollValue);
  // Whether the last composition showed everything final (nothing pending, an overview exact).
  bool complete() const;
  const ViewComposition& lastComposition() const { return last_; }
  // How far the work the last composition waits for has come. Callable from any thread.
  AnalysisProgress progress() const;
  const TiledSpectrogram& tiles() const { return tiles_; }
  // The message of the first failure to read the signal's samples, by the workers or by this
  // view's own readings (readouts, slice); nothing while they read. A new signal clears it.
  // Callable from any thread.
  std::optional<std::string> sourceFailure() const;

  // The columns the view covers at scrollValue, cut to the frames (for a saved picture or table).
  ColumnRange columnsShown(std::int32_t scrollValue) const;
  // The first column the view's left edge shows.
  std::int64_t leftColumn(std::int32_t scrollValue) const;
  // Where the scales of the view at scrollValue lie in time and frequency, a view pixel a column.
  AxesPlacement axesPlacement(std::int32_t scrollValue) const;

  // The readouts' input for the pointer at view pixel (x, y): zoomed, the time of the first column
  // the pixel covers. shiftIndex is the shift box's item (-1 for none), which the time readout uses.
  ReadoutInput readoutInputAt(std::int32_t x, std::int32_t y, std::int32_t scrollValue,
                              std::int32_t shiftIndex) const;

  // The level panel's cell under view pixel (x, y), as far as it is known at once: nothing where
  // the picture shows no cell. A pixel of one column has its magnitude and frame at once. An
  // overview pixel's loudest frame is searched for off this thread; found gets the completed
  // reading on the search's thread, with the ticket to give latestCell on the owner's thread.
  using CellFound = std::function<void(std::uint64_t ticket, const CellReading& cell)>;
  // picture is the last composition's image.
  std::optional<CellReading> cellAt(std::int32_t x, std::int32_t y, std::int32_t scrollValue, const GreyImage& picture,
                                    const CellFound& found);
  // Whether ticket is the pointer's latest cell (an answer for an older one is dropped).
  bool latestCell(std::uint64_t ticket) const { return ticket == cellTicket_; }
  // Forgets the cell under the pointer: an answer still on its way is dropped.
  void leaveCell() { ++cellTicket_; }

  // The marker: set at the frame and frequency under a view pixel, kept by them through scroll,
  // zoom, band and shift; it goes with a load or another FFT size (dropStaleMarker).
  const std::optional<MarkerPlace>& marker() const { return marker_; }
  // Sets the marker at the readout input's frame and frequency; false (and nothing set) where
  // there is no frame or frequency.
  bool setMarker(const ReadoutInput& input);
  void removeMarker() { marker_.reset(); }
  // Removes a marker of another signal or FFT size; true when one went.
  bool dropStaleMarker();
  // The marker's pixel in the view at scrollValue, while it is set and on screen; zoomed in, in
  // the middle of its column.
  std::optional<ViewPixel> markerInView(std::int32_t scrollValue) const;
  // The time and frequency from the marker to the pointer's readout input, when there is a marker
  // and the pointer has a frequency.
  struct MarkerDistance {
    double seconds = 0;
    double hertz = 0;
  };
  std::optional<MarkerDistance> markerDistance(const ReadoutInput& input) const;

  // Listening: from the marker's frame when the marker is on screen, else the view's left edge,
  // to the last column the view shows.
  std::int64_t playStartColumn(std::int32_t scrollValue) const;
  PlaySpan playSpan(std::int64_t startColumn, std::int32_t scrollValue) const;
  // Where the view and its play line go after playedMicroseconds of span.
  PlaybackFollow followPlayback(const PlaySpan& span, std::int64_t playedMicroseconds, std::int32_t scrollValue) const;

  // The spectrum slice's input: the exact magnitudes |X_k|, k = 0 .. fftSize / 2, of column's
  // frame (FrameMagnitudes), false (and magnitudes left alone) without an analysis, outside its
  // columns or when the samples cannot be read (sourceFailure); the frequency between bins; and the marker's column while there is a marker.
  bool frameSpectrum(std::int64_t column, std::vector<double>& magnitudes);
  double binHz() const;
  std::optional<std::int64_t> markerColumn() const;

 private:
  void setAnalysisOf(TiledSpectrogram& tiles);
  // Zoomed out (or fitted to more columns than pixels): the overview of the view's pixels selected
  // for the analysis shown, and its pixel under view pixel 0. Nothing otherwise.
  std::optional<std::int64_t> selectOverview(const ZoomGeometry& geometry, std::int32_t scrollValue);
  void requestShown(const ZoomGeometry& geometry, std::int32_t scrollValue);
  // Gives the composer the rows of the look's frequency scale, built once per scale, band,
  // analysis and height.
  void prepareScaleRows();
  // The spectrogram row of rows that view pixel (x, y) shows at its loudest: the loudest bin of
  // a scale row's span in the column shown there (its middle while the column is not ready).
  std::int32_t loudestRow(std::int32_t x, std::int32_t scrollValue, ViewComposer::RowBand rows) const;
  // Keeps the first failure of this view's own readings of the current signal's samples.
  void noteReadFailure(const std::string& message);
  // Stops the cell search and forgets the failures of readings of an earlier signal.
  void forgetReadFailures();

  struct ScaleRowsKey {
    FrequencyScale scale = FrequencyScale::kLinear;
    FrequencyBand band;
    std::int32_t sampleRate = 0;
    std::int32_t fftSize = 0;
    std::int32_t viewHeight = 0;
    bool operator==(const ScaleRowsKey&) const = default;
  };

  SignalStore& store_;
  TiledSpectrogram tiles_;
  PeakColumns peaks_;  // the zoomed-out overviews, from tiles_ where it has the columns
  ZoomedComposer composer_;
  ScaleRowsKey scaleRowsKey_;
  std::vector<ViewComposer::RowBand> scaleRows_;  // of scaleRowsKey_; empty on the linear scale
  LoudestFrameSearch cellSearch_;  // the cell under the pointer of an overview pixel
  ViewChoices look_;
  std::int32_t viewWidth_ = 0;
  std::int32_t viewHeight_ = 0;
  ZoomLevel zoom_;
  std::optional<ZoomAnchor> zoomAnchor_;  // where the last zoom step left the view
  std::int64_t lastFirstColumn_ = 0;      // tells the direction of travel, for work ahead
  // What the last composition showed; read by progress() on other threads too.
  std::atomic<bool> overviewShown_{false};
  std::atomic<bool> overviewExact_{false};
  ViewComposition last_;
  std::uint64_t analysedGeneration_ = 0;
  AnalysisSettings analysedSettings_;
  const std::int16_t* analysedSamples_ = nullptr;
  std::int64_t analysedCount_ = -1;
  std::uint64_t analysesStarted_ = 0;
  std::uint64_t cellTicket_ = 0;
  std::optional<MarkerPlace> marker_;
  std::uint64_t markerGeneration_ = 0;
  std::int32_t markerFftSize_ = 0;
  mutable std::mutex readFailureMutex_;
  std::optional<std::string> readFailure_;  // of the view's own readings of the current signal
  std::uint64_t readFailureGeneration_ = 0;  // the signal generation readFailure_ is of
  std::optional<FrameMagnitudes> sliceFrame_;
  std::int32_t sliceFrameSize_ = 0;
};

}  // namespace spectrum
