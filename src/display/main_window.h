#pragma once

#include <QMainWindow>
#include <QPoint>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "analysis/tiled_spectrogram.h"
#include "common/dialogs.h"
#include "display/view_settings.h"
#include "signal/load_context.h"
#include "signal/signal_store.h"
#include "view/cursor_readout.h"
#include "view/dropped_file.h"
#include "view/export_extent.h"
#include "view/playback_position.h"
#include "view/spectrogram_view.h"
#include "view/view_steps.h"
#include "view/zoom_level.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;

namespace spectrum {

class AudioPlayer;
class AxisWidget;
class ItemComboBox;
class LanguageMenu;
class LegendWidget;
class PaintBox;
class RecentFilesMenu;
class SliceWidget;
class StatusBar;
class ViewMenu;

// The viewer's one window. It reads its controls, tells the view (view_, which owns what is seen),
// and shows what comes back; the signal lives in the store it is given. The spectrogram's columns
// are computed on demand by worker threads: a paint composes what is ready and draws a placeholder
// for the rest, and every tile that arrives asks for another paint. Nothing here waits for a
// transform.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  TForm1(SignalStore& store, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // Menu
  QMenuBar* MainMenu1;
  QMenu* N1;    // Файл
  QAction* N2;  // Файл → Открыть аудио файл
  QAction* N3;  // Файл → Открыть файл данных
  QAction* N4;  // Файл → Открыть другой аудио файл…
  QAction* N7;  // Файл → Сохранить изображение…
  QAction* N8;  // Файл → Экспорт данных…
  RecentFilesMenu* RecentMenu1;  // Файл → Недавние файлы
  QAction* N9;  // Файл → Выход (Ctrl+Q)
  ViewMenu* ViewMenu1;  // Вид
  QAction* N6;  // Вид → Перейти к времени… (Ctrl+G)
  LanguageMenu* LanguageMenu1;  // Вид → Язык

  // Tool panel along the top
  QFrame* Panel3;
  QLabel* Label1;           // "Размер FFT"
  ItemComboBox* ComboBox1;  // FFT size N
  QLabel* Label2;           // "Сдвиг"
  ItemComboBox* ComboBox2;  // shift: frames start N / 2^k samples apart
  QLabel* Label4;           // "Окно"
  QComboBox* ComboBox4;     // the frames' window, in the order of kWindowChoices; not editable
  QLabel* Label3;           // "Масштаб"
  ItemComboBox* ComboBox3;  // time zoom: "×8" … "1:1" … "1:1024", «Весь файл»

  // Client panel: the picture, the scroll bar under it, the status bar at the bottom
  QFrame* Panel2;
  PaintBox* PaintBox2;     // the visible window of the spectrogram
  QScrollBar* ScrollBar1;  // first spectrogram column shown
  StatusBar* StatusBar1;   // time and frequency under the pointer; progress of the analysis
  AxisWidget* TimeAxis;       // under the picture, with «Шкалы»
  AxisWidget* FrequencyAxis;  // on its left
  LegendWidget* Legend;       // the colour bar on its right, with «Шкалы»
  SliceWidget* SpectrumSlice;  // under the scroll bar, with «Срез спектра»

  // Brings the analysis up to date with the controls (rebuilding only when something changed).
  void makeFFT();
  // makeFFT, then the scroll range, then the visible window composed from the columns ready and
  // put on the screen; the missing columns are asked of the workers.
  void showFFT();
  void openDataFile(const std::string& fileName);
  void openWaveFile(const std::string& fileName);
  void openSoundFile(const std::string& fileName);
  // A file named on the command line: its loader chosen by its name as for a drop, a name of no
  // known extension going to the sound-file loader. A failure is shown, as for a menu command.
  void openFile(const std::string& fileName);

  // The file the signal shown came from; empty before the first load.
  const std::string& signalFileName() const { return signalFileName_; }

  // Whether every column of the view is computed (what the last paint asked for is ready).
  bool viewComplete() const;
  const TiledSpectrogram& analysis() const { return view_.tiles(); }
  const SpectrogramView& view() const { return view_; }
  // The zoom the view is drawn at, and the conversions between its pixels, columns and scroll.
  const ZoomLevel& zoom() const { return view_.zoom(); }
  ZoomGeometry zoomGeometry() const;
  // The marker's point in the view's pixels (view column, row) while it is set and on screen.
  std::optional<QPoint> markerInView() const;

  // What is remembered between runs: the «Вид» choices, the window's place (kept on the screen)
  // and whether it is maximised, «Недавние файлы» and the rate last given for a data file. The
  // last folder is the dialogs' to keep.
  void restoreSettings(const StoredSettings& settings);
  StoredSettings settingsToStore() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void N2Click();
  void N3Click();
  void N4Click();
  void ComboBox1Change();
  void ComboBox2Change();
  void ComboBox4Change();
  void ScrollBar1Change();
  void PaintBox2Paint();
  void PaintBox2MouseMove(int x, int y);
  void tileArrived();
  void viewChoicesChanged();
  void askFrequencyBand();
  void PaintBox2ShiftWheel(double steps, int y);
  void ComboBox3Change();
  void N6Click();
  void N7Click();
  void N8Click();
  void stepView(spectrum::ViewStep step);
  void wheelView(int angleDelta, bool wholeViews);
  void zoomAbout(int steps, int x);
  void PaintBox2LeftPress(int x, int y);
  void openRecent(int index);

 private:
  void buildControls();
  void dropFile(const std::string& fileName);
  // Runs a loader with the window's context; a signal it commits is remembered with its file name,
  // and the file goes to the top of «Недавние файлы» with its loader.
  using Loader = std::function<void(SignalStore&, const std::string&, LoadContext&)>;
  void openWith(const Loader& load, const std::string& fileName, DroppedFileKind loader);
  void openBy(DroppedFileKind loader, const std::string& fileName);
  void rememberOpened(const std::string& fileName, DroppedFileKind loader);
  void rebuildOnChange();
  void showAnalysisProgress(const ViewComposition& composition);
  LoadContext loadContext();
  // The view's size from the paint box's, in view pixels.
  void readViewport();
  // The scales after a composition.
  void updateAxes();
  void applyZoom(const ZoomLevel& zoom, int x);
  // «Сохранить изображение…»'s two ways: the view as the paint box shows it, or spectrogram columns
  // [first, end) at the current settings, one pixel each. The wait gives false when cancelled.
  // Asks which columns (the view, the whole recording of width columns, or a time range) and the
  // file, suggesting the recording's name with extension; nothing when the user cancelled.
  struct ExportTarget {
    ExportExtent extent;
    std::string fileName;
  };
  // bytesOf, when given, tells the size of each choice and the free space beside the question.
  std::optional<ExportTarget> askExportTarget(const std::string& caption, const std::string& filter,
                                              const std::string& extension, std::int64_t width,
                                              std::function<std::uint64_t(const ColumnRange&)> bytesOf = {});
  bool waitForCompleteView();
  void saveViewImage(const std::string& fileName);
  void saveColumnsImage(const std::string& fileName, std::int64_t first, std::int64_t end);

  // The readouts under the pointer beyond time and frequency (main_window_readout.cpp): the cell's
  // level and magnitude, and the differences from the marker. The marker is set by a left click
  // and kept by its time and frequency; it goes with a click on it, Esc, a load or an FFT size.
  ReadoutInput readoutInputAt(int x, int y) const;
  void showCellReadout(int x, int y);
  void showMarkerReadout(const ReadoutInput& input);
  void removeMarker();
  void placeMarker();
  // The spectrum slice (main_window_slice.cpp): the cell's frame drawn as the pointer's curve,
  // returning the level panel's peak text (empty with the slice off); the marker's frame as the
  // other curve, both laid out on the band shown.
  std::string showPointerSlice(const std::optional<CellReading>& cell);
  void showMarkerSlice();

  // Every handler body runs inside one of these, so no exception reaches Qt's event loop; the
  // message shown is messageOfFailure's. A user action's failure is always shown. A redraw's
  // failure (paint, scroll) is shown once, later, outside the paint, and not again while the same
  // failure repeats: with no FFT size selected every paint fails, and a box per paint would never end.
  void guarded(const std::function<void()>& body);
  void guardedRedraw(const std::function<void()>& body);
  void reportFailure(const std::string& message);
  void queueRedrawFailure(const std::string& message);
  // The samples of the signal shown could not be read (its file changed on disk): the message is
  // shown once per loaded signal, outside any paint; what is drawn stays.
  void noticeSourceFailure(const std::optional<std::string>& failure);

  // Listening. Space plays from startColumn (the marker's frame when the marker is on screen, else
  // the view's left edge) to the view's last column, or stops what is playing; a line over the
  // picture follows what is heard. A load or another FFT size or shift stops it first.
  void playOrStop(std::int64_t startColumn);
  void stopPlayback();
  void followPlayback(std::int64_t playedMicroseconds);

  SignalStore& store_;
  Dialogs& dialogs_;
  SpectrogramView view_;
  std::atomic<bool> paintPosted_{false};  // a tile's paint request is on its way
  bool insidePaint_ = false;
  std::optional<std::string> lastFailureShown_;
  std::optional<std::uint64_t> sourceFailureTold_;  // the signal generation whose failure was shown
  bool sourceFailureQueued_ = false;                 // its notice is on its way
  AudioPlayer* player_;
  PlaySpan playing_;
  bool noAudioOutputShown_ = false;
  std::string signalFileName_;
  std::optional<std::int32_t> dataRate_;  // offered by the rate question; the last rate given
};

}  // namespace spectrum
