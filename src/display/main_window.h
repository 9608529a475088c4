#pragma once

#include <QMainWindow>
#include <cstdint>
#include <optional>
#include <string>

#include "common/dialogs.h"
#include "display/playback_position.h"
#include "display/view_composer.h"
#include "signal/signal_store.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;

namespace spectrum {

class AudioPlayer;
class ItemComboBox;
class PaintBox;
class StatusBar;

// The viewer's one window. It reads its controls, calls the core, and shows what comes back;
// the signal and the analysis live in the store it is given.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  TForm1(SignalStore& store, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  QMenuBar* MainMenu1;
  QMenu* N1;
  QAction* N2;
  QAction* N3;
  QAction* N4;
  QFrame* Panel2;
  PaintBox* PaintBox2;
  QFrame* Panel3;
  QLabel* Label1;
  ItemComboBox* ComboBox1;
  QLabel* Label2;
  ItemComboBox* ComboBox2;
  QScrollBar* ScrollBar1;
  StatusBar* StatusBar1;

  // Brings the analysis up to date with the controls (rebuilding only when something changed).
  void makeFFT();
  // makeFFT, then the scroll range, then the visible window composed and put on the screen.
  void showFFT();
  void openDataFile(const std::string& fileName);
  void openWaveFile(const std::string& fileName);
  void openSoundFile(const std::string& fileName);

  void N2Click();
  void N3Click();
  void N4Click();
  void ComboBox1Change();
  void ComboBox2Change();
  void ScrollBar1Change();
  void PaintBox2Paint();
  void PaintBox2MouseMove(int x, int y);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildControls();
  void dropFile(const std::string& fileName);
  void rebuildOnChange();

  // Every handler body runs inside one of these, so no exception reaches Qt's event loop.
  // A user action's failure is always shown. A redraw's failure (paint, scroll) is shown once,
  // later, outside the paint, and not again while the same failure repeats: with no FFT size
  // selected every paint fails, and a box per paint would never end.
  template <class Body>
  void guarded(Body&& body);
  template <class Body>
  void guardedRedraw(Body&& body);
  void reportFailure(const std::string& message);
  void queueRedrawFailure(const std::string& message);

  // Listening. Space plays from startColumn (today the view's left edge) to the view's last
  // column, or stops what is playing; a line over the picture follows what is heard. A load or
  // another FFT size or shift stops it first.
  void playOrStop(std::int32_t startColumn);
  void stopPlayback();
  void followPlayback(std::int64_t playedMicroseconds);

  SignalStore& store_;
  Dialogs& dialogs_;
  ViewComposer composer_;
  bool insidePaint_ = false;
  std::optional<std::string> lastFailureShown_;
  AudioPlayer* player_;
  PlaySpan playing_;
  bool noAudioOutputShown_ = false;
};

}  // namespace spectrum
