/*
 * Builds the main window and routes user actions to the spectrogram view, the signal store and the
 * audio player. Loaders fill the store and, through the load context, ask the view to rebuild.
 * showFFT then composes the visible part of the spectrogram into the store's image, which the
 * paint box draws. Worker threads report finished tiles through a single queued repaint. Commands
 * run inside guarded, which shows failures at once; redraws run inside guardedRedraw, which moves
 * the error box out of the paint and skips a repeat of the last message. Playback progress comes
 * back from the player to scroll the view and move a play line.
 */
#include "display/main_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "analysis/analysis_choices.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/window_table.h"
#include "common/app_error.h"
#include "common/translation.h"
#include "common/failure_message.h"
#include "common/number_format.h"
#include "display/audio_player.h"
#include "display/axis_widget.h"
#include "display/item_combo_box.h"
#include "display/language_menu.h"
#include "display/legend_widget.h"
#include "display/paint_box.h"
#include "display/picture_input.h"
#include "display/recent_files_menu.h"
#include "display/slice_widget.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "display/window_placement.h"
#include "signal/raw_data_loader.h"
#include "signal/sample_source.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"
#include "view/cursor_readout.h"
#include "view/dropped_file.h"
#include "view/progress_text.h"

namespace spectrum {

namespace {

// Client area size and the window's starting position, in pixels; buildControls adds the menu
// bar's height to the client height.
constexpr int kClientWidth = 642;
constexpr int kClientHeight = 482;  // below the menu bar
constexpr int kLeft = 230;
constexpr int kTop = 154;
// Fixed heights of the tool panel, scroll bar and status bar, and the width each cursor readout
// panel gets.
constexpr int kToolPanelHeight = 41;
constexpr int kScrollBarHeight = 20;
constexpr int kStatusBarHeight = 19;
constexpr int kReadoutPanelWidth = 100;
constexpr int kProgressPanel = StatusBar::kProgressPanel;

}  // namespace

// The view gets the store, a tile cache budget and a thread count. The player has the window as
// its Qt parent, so it is deleted with the window.
TForm1::TForm1(SignalStore& store, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      dialogs_(dialogs),
      view_(store, defaultTileCacheBytes(), defaultBuildThreads()),
      player_(new AudioPlayer(this)) {
  // Controls must exist before the image is attached and before any of the connections below.
  buildControls();

  setAcceptDrops(true);
  // The paint box holds the store image's address; the destructor detaches it before resetting
  // that image.
  store_.viewImage = GreyImage();
  PaintBox2->setImage(&store_.viewImage);
  // Tiles arrive on worker threads; one queued paint request at a time is enough for any number.
  const auto askForPaint = [this] {
    // exchange posts only for the first tile since the last tileArrived. That call clears the
    // flag, so later tiles post again.
    if (!paintPosted_.exchange(true)) QMetaObject::invokeMethod(this, "tileArrived", Qt::QueuedConnection);
  };
  view_.setReadyCallback(askForPaint);
  // The view's size follows the paint box's.
  PaintBox2->installEventFilter(this);

  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(N3, &QAction::triggered, this, &TForm1::N3Click);
  connect(N4, &QAction::triggered, this, &TForm1::N4Click);
  connect(ComboBox1, &ItemComboBox::changed, this, &TForm1::ComboBox1Change);
  connect(ComboBox2, &ItemComboBox::changed, this, &TForm1::ComboBox2Change);
  // The window box is a plain QComboBox, so it reports through currentIndexChanged, not changed().
  connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox4Change);
  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
  connect(PaintBox2, &PaintBox::painting, this, &TForm1::PaintBox2Paint);
  // Progress moves the view and play line, a stop hides the line, and a read failure goes to the
  // error box.
  connect(player_, &AudioPlayer::progressed, this, &TForm1::followPlayback);
  connect(player_, &AudioPlayer::stopped, this, [this] { PaintBox2->setPlayLine(std::nullopt); });
  connect(player_, &AudioPlayer::failed, this, [this](const std::string& message) { reportFailure(message); });
  connect(ViewMenu1, &ViewMenu::changed, this, &TForm1::viewChoicesChanged);
  connect(ViewMenu1, &ViewMenu::bandRequested, this, &TForm1::askFrequencyBand);
  connect(ComboBox3, &ItemComboBox::changed, this, &TForm1::ComboBox3Change);
  connect(N6, &QAction::triggered, this, &TForm1::N6Click);
  connect(N7, &QAction::triggered, this, &TForm1::N7Click);
  connect(N8, &QAction::triggered, this, &TForm1::N8Click);
  connect(RecentMenu1, &RecentFilesMenu::chosen, this, &TForm1::openRecent);
  connect(N9, &QAction::triggered, this, &QWidget::close);
  // Parented to the paint box, so Qt deletes it with the box.
  auto* picture = new PictureInput(PaintBox2);
  connect(picture, &PictureInput::mouseMoved, this, &TForm1::PaintBox2MouseMove);
  connect(picture, &PictureInput::leftPressed, this, &TForm1::PaintBox2LeftPress);
  connect(picture, &PictureInput::shiftWheelTurned, this, &TForm1::PaintBox2ShiftWheel);
  connect(picture, &PictureInput::stepped, this, &TForm1::stepView);
  connect(picture, &PictureInput::wheeled, this, &TForm1::wheelView);
  connect(picture, &PictureInput::zoomed, this, &TForm1::zoomAbout);
}

// Playback stops and the view's callback is removed before the signal is released, so no tile
// notice reaches the window after this. The image pointer is cleared before the store's image is
// reset.
TForm1::~TForm1() {
  stopPlayback();
  PaintBox2->removeEventFilter(this);
  view_.setReadyCallback(nullptr);
  view_.releaseSignal();
  setAcceptDrops(false);
  PaintBox2->setImage(nullptr);
  store_.viewImage = GreyImage();
}

// Creates the menus, the tool panel with fixed pixel positions, and the picture panel's grid, then
// sizes and places the window.
void TForm1::buildControls() {
  setWindowTitle(tr("Просмотр спектра"));

  MainMenu1 = new QMenuBar(this);
  // Object names let each control be found by name with findChild.
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(MainMenu1);
  N1 = MainMenu1->addMenu(tr("Файл"));
  N2 = N1->addAction(tr("Открыть аудио файл"));
  N3 = N1->addAction(tr("Открыть файл данных"));
  N1->setObjectName(QStringLiteral("N1"));
  N2->setObjectName(QStringLiteral("N2"));
  N3->setObjectName(QStringLiteral("N3"));
  N4 = N1->addAction(tr("Открыть другой аудио файл…"));
  N4->setObjectName(QStringLiteral("N4"));
  RecentMenu1 = new RecentFilesMenu(N1, this);
  N1->addSeparator();
  N7 = N1->addAction(tr("Сохранить изображение…"));
  N7->setObjectName(QStringLiteral("N7"));
  N8 = N1->addAction(tr("Экспорт данных…"));
  N8->setObjectName(QStringLiteral("N8"));
  N1->addSeparator();
  N9 = N1->addAction(tr("Выход"));
  N9->setObjectName(QStringLiteral("N9"));
  N9->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  ViewMenu1 = new ViewMenu(MainMenu1, this);
  N6 = ViewMenu1->menu->addAction(tr("Перейти к времени…"));
  N6->setObjectName(QStringLiteral("N6"));
  N6->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  addAction(N6);  // the shortcut works wherever the focus is in the window
  // The language entries follow the go-to-time item in the view menu.
  LanguageMenu1 = new LanguageMenu(ViewMenu1->menu, dialogs_, this);

  auto* client = new QWidget(this);
  QFont formFont = client->font();
  // Children inherit this font, so every label, box and scale below measures its text with it.
  formFont.setPointSize(8);
  client->setFont(formFont);
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);

  Panel3 = new QFrame(client);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel3->setLineWidth(1);
  Panel3->setFixedHeight(kToolPanelHeight);

  Label1 = new QLabel(tr("Размер FFT"), Panel3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(8, 12);
  Label1->adjustSize();

  ComboBox1 = new ItemComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  QStringList sizeItems;
  for (const std::int32_t size : kFftSizes) sizeItems.append(QString::number(size));
  ComboBox1->addItems(sizeItems);
  // setItemIndex selects the fourth size without raising changed(), so nothing rebuilds during
  // construction.
  ComboBox1->setItemIndex(3);
  ComboBox1->setGeometry(72, 8, fittingWidth(*ComboBox1, 73), 21);
  // A wider size box pushes the shift's label and box along by as much.
  const int pushed = ComboBox1->width() - 73;

  Label2 = new QLabel(tr("Сдвиг"), Panel3);
  Label2->setObjectName(QStringLiteral("Label2"));
  // For example, a size box 85 px wide gives pushed 12 and puts this label at x 164.
  Label2->move(152 + pushed, 11);
  Label2->adjustSize();

  ComboBox2 = new ItemComboBox(Panel3);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  QStringList shiftItems;
  for (const char* item : kShiftItems) shiftItems.append(QCoreApplication::translate("AnalysisChoices", item));
  ComboBox2->addItems(shiftItems);
  // The first shift item, again without raising changed().
  ComboBox2->setItemIndex(0);
  ComboBox2->setGeometry(192 + pushed, 8, fittingWidth(*ComboBox2, 81), 21);

  // The window's box follows the shift's, and pushes the zoom's label and box along.
  Label4 = new QLabel(tr("Окно"), Panel3);
  Label4->setObjectName(QStringLiteral("Label4"));
  // From here each label sits 12 px right of the previous box's right edge, so longer translated
  // texts push the rest along rather than overlap.
  Label4->move(ComboBox2->geometry().right() + 12, 11);
  Label4->adjustSize();

  ComboBox4 = new QComboBox(Panel3);
  ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
  for (const WindowChoice& choice : kWindowChoices) {
    // Items follow kWindowChoices' order, so makeFFT maps the box's index back through
    // windowAtIndex.
    ComboBox4->addItem(QString::fromStdString(translate("WindowFunction", choice.item)));
  }
  // Set before ComboBox4Change is connected, so it triggers no rebuild.
  ComboBox4->setCurrentIndex(windowIndex(WindowFunction::kRect));
  ComboBox4->setGeometry(Label4->geometry().right() + 7, 8, fittingWidth(*ComboBox4, 120), 21);

    Label3 = new QLabel(tr("Масштаб"), Panel3);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->move(ComboBox4->geometry().right() + 12, 11);
  Label3->adjustSize();

  ComboBox3 = new ItemComboBox(Panel3, ItemComboBox::Editing::kListOnly);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  QStringList zoomItems;
  for (const std::string& item : zoomItemTexts()) zoomItems.append(QString::fromStdString(item));
  ComboBox3->addItems(zoomItems);
  // Starts at one-to-one, a list-only box that always shows an item.
  ComboBox3->setItemIndex(kOneToOneItem);
  ComboBox3->setGeometry(Label3->x() + 56, 8, 89, 21);

  Panel2 = new QFrame(client);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2->setLineWidth(1);
  // A grid, so that the scales (hidden unless asked for) stand beside the picture and under it.
  auto* panelLayout = new QGridLayout(Panel2);
  panelLayout->setContentsMargins(0, 0, 0, 0);  // the frame itself keeps the bevel clear
  panelLayout->setSpacing(0);

  PaintBox2 = new PaintBox(Panel2);
  PaintBox2->setObjectName(QStringLiteral("PaintBox2"));

  ScrollBar1 = new QScrollBar(Qt::Horizontal, Panel2);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1->setFixedHeight(kScrollBarHeight);
  // The scroll maximum is replaced by the zoom geometry's on every showFFT. A page step of 1 makes
  // a click on the trough move one unit.
  ScrollBar1->setRange(0, 100);
  ScrollBar1->setValue(0);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(1);
  ScrollBar1->setFocusPolicy(Qt::StrongFocus);  // Home and End need the focus

  StatusBar1 = new StatusBar(Panel2);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);

  // The scales, legend and slice start hidden.
  FrequencyAxis = new AxisWidget(AxisWidget::Side::kLeft, Panel2);
  FrequencyAxis->setObjectName(QStringLiteral("FrequencyAxis"));
  FrequencyAxis->hide();
  TimeAxis = new AxisWidget(AxisWidget::Side::kBottom, Panel2);
  TimeAxis->setObjectName(QStringLiteral("TimeAxis"));
  TimeAxis->hide();
  Legend = new LegendWidget(Panel2);
  Legend->setObjectName(QStringLiteral("Legend"));
  Legend->hide();
  SpectrumSlice = new SliceWidget(Panel2);
  SpectrumSlice->setObjectName(QStringLiteral("SpectrumSlice"));
  SpectrumSlice->hide();

  // Row 0 holds the frequency axis, the picture and the legend spanning two rows. Row 1 holds the
  // time axis under the picture, row 2 the scroll bar across, row 3 the slice, and row 4 the
  // status bar across. Only row 0 and column 1 stretch, so the picture takes the spare room.
  panelLayout->addWidget(FrequencyAxis, 0, 0);
  panelLayout->addWidget(PaintBox2, 0, 1);
  panelLayout->addWidget(TimeAxis, 1, 1);
  panelLayout->addWidget(Legend, 0, 2, 2, 1);
  panelLayout->addWidget(ScrollBar1, 2, 0, 1, 3);
  panelLayout->addWidget(SpectrumSlice, 3, 1);
  panelLayout->addWidget(StatusBar1, 4, 0, 1, 3);
  panelLayout->setRowStretch(0, 1);
  panelLayout->setColumnStretch(1, 1);
  clientLayout->addWidget(Panel3);
  clientLayout->addWidget(Panel2, 1);
  setCentralWidget(client);

  // Tab runs from the scroll bar through the size, shift, window and zoom boxes.
  setTabOrder(ScrollBar1, ComboBox1);
  setTabOrder(ComboBox1, ComboBox2);
  setTabOrder(ComboBox2, ComboBox4);
  setTabOrder(ComboBox4, ComboBox3);
  // The scroll bar has the focus first, so its keys act before any click.
  ScrollBar1->setFocus();

  // Qt places the frame's corner and sizes the client area; the menu bar sits inside the latter.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
  move(kLeft, kTop);
  keepOnScreen(*this);
  keepOnScreenWhenFramed(*this);
}

// Runs a user command and shows any std::exception as an error box. A changed file, or the same
// message the view reports as its source failure, marks the current signal generation as told, so
// noticeSourceFailure stays silent for that signal.
void TForm1::guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    const std::string message = messageOfFailure(error);
    // A command that met the changed file says so; the notice of the picture's columns need not.
    if (dynamic_cast<const FileChangedError*>(&error) != nullptr || message == view_.sourceFailure()) {
      sourceFailureTold_ = store_.signalGeneration;
    }
    reportFailure(message);
  }
}

// For redraws, which may run inside a paint: the error box is deferred, and a message equal to the
// last shown is dropped.
void TForm1::guardedRedraw(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    queueRedrawFailure(messageOfFailure(error));
  }
}

// Remembering the message lets queueRedrawFailure skip a redraw error that has just been shown.
void TForm1::reportFailure(const std::string& message) {
  lastFailureShown_ = message;
  dialogs_.showError(message);
}

void TForm1::queueRedrawFailure(const std::string& message) {
  // The same failure would otherwise come back on every scroll or repaint. showFFT clears
  // lastFailureShown_ after a draw that succeeds, so a later recurrence is shown again.
  if (lastFailureShown_ == message) return;
  lastFailureShown_ = message;
  // Not from inside a paint: a modal box there would paint again beneath it.
  QTimer::singleShot(0, this, [this, message] { dialogs_.showError(message); });
}

void TForm1::noticeSourceFailure(const std::optional<std::string>& failure) {
  // At most one box per signal generation and at most one queued at a time; no failure means
  // nothing to tell.
  if (!failure || sourceFailureTold_ == store_.signalGeneration || sourceFailureQueued_) return;
  sourceFailureQueued_ = true;
  // Not from inside a paint; and not at all when a command has told it meanwhile or the signal went.
  QTimer::singleShot(0, this, [this, message = *failure, generation = store_.signalGeneration] {
    sourceFailureQueued_ = false;
    // For example, a failure queued for generation 5 is dropped if the user opens another file,
    // making it 6, before the timer fires.
    if (sourceFailureTold_ == generation || store_.signalGeneration != generation) return;
    sourceFailureTold_ = generation;
    dialogs_.showError(message);
  });
}

// Gathers the current choices and the paint box's size into a request. The FFT size goes as the
// selected item's text, empty when none is selected. An unknown window index falls back to
// rectangular.
void TForm1::makeFFT() {
  BuildRequest request;
  request.fftSizeText = ComboBox1->selectedItemText().toStdString();
  request.shiftIndex = ComboBox2->itemIndex();
  request.viewWidth = PaintBox2->viewWidth();
  request.viewHeight = PaintBox2->viewHeight();
  request.window = windowAtIndex(ComboBox4->currentIndex()).value_or(WindowFunction::kRect);
  view_.makeFFT(request);
}

void TForm1::showFFT() {
  makeFFT();
  // Lowering Max below the position moves it, and valueChanged draws once more from in here.
  ScrollBar1->setMinimum(0);
  ScrollBar1->setMaximum(zoomGeometry().scrollMaximum());
  // Composes from the current scroll position into the store's image. The composition's pending
  // and shown go to the paint box, and its progress to the status bar.
  const ViewComposition composition = view_.compose(ScrollBar1->value(), store_.viewImage);
  PaintBox2->setPending(composition.pending);
  PaintBox2->setShown(composition.shown);
  placeMarker();
  updateAxes();
  showAnalysisProgress(composition);
  noticeSourceFailure(view_.sourceFailure());  // the workers', or the marker's slice's
  // Inside a paint the paint box draws the image when this returns.
  if (!insidePaint_) PaintBox2->showNow();
  // Reaching here means the draw succeeded, so the next failure, even one equal to the last, will
  // be shown.
  lastFailureShown_.reset();
}

bool TForm1::viewComplete() const { return view_.complete(); }

ZoomGeometry TForm1::zoomGeometry() const { return view_.geometry(); }

void TForm1::readViewport() { view_.setViewport(PaintBox2->viewWidth(), PaintBox2->viewHeight()); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Passes the paint box's new size to the view. The event still goes to the base filter, so the
  // box handles its resize as usual.
  if (watched == PaintBox2 && event->type() == QEvent::Resize) readViewport();
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::showAnalysisProgress(const ViewComposition& composition) {
  QStringList forms;
  for (const std::string& form : progressForms(composition)) forms.append(QString::fromStdString(form));
  StatusBar1->setPanelForms(kProgressPanel, forms);
}

// Runs on the GUI thread through the queued call. The flag is cleared before update(), so a tile
// arriving meanwhile posts a fresh request.
void TForm1::tileArrived() {
  paintPosted_ = false;
  PaintBox2->update();
}

LoadContext TForm1::loadContext() {
  // Loaders get the dialogs, a rebuild (makeFFT), a rebuild and show (showFFT), the locale's
  // decimal separator and a way to release the view's signal.
  LoadContext context{dialogs_, [this] { makeFFT(); }, [this] { showFFT(); }, localeDecimalSeparator(),
                      [this] { view_.releaseSignal(); }};
  // The last data rate taken is offered as the default text, and any rate accepted now is kept for
  // the next data file.
  if (dataRate_) context.offeredRate = std::to_string(*dataRate_);
  context.rateTaken = [this](std::int32_t rate) { dataRate_ = rate; };
  return context;
}

// Stops playback before loading. Success is judged by the store's signal generation: only when it
// changed is the file recorded as open and remembered. A cancelled load leaves both unchanged, and
// a throwing one never reaches them.
void TForm1::openWith(const Loader& load, const std::string& fileName, DroppedFileKind loader) {
  stopPlayback();
  LoadContext context = loadContext();
  const std::uint64_t generation = store_.signalGeneration;
  load(store_, fileName, context);
  if (store_.signalGeneration != generation) {
    signalFileName_ = fileName;
    rememberOpened(fileName, loader);
  }
}

void TForm1::openDataFile(const std::string& fileName) {
  // spectrum:: picks the free loader function, since the unqualified name inside the member would
  // find this member itself.
  openWith([](SignalStore& store, const std::string& name,
              LoadContext& context) { spectrum::openDataFile(store, name, context); },
           fileName, DroppedFileKind::Data);
}

void TForm1::openWaveFile(const std::string& fileName) {
  openWith([](SignalStore& store, const std::string& name,
              LoadContext& context) { spectrum::openWaveFile(store, name, context); },
           fileName, DroppedFileKind::Wave);
}

void TForm1::openSoundFile(const std::string& fileName) {
  openWith([](SignalStore& store, const std::string& name,
              LoadContext& context) { spectrum::openSoundFile(store, name, context); },
           fileName, DroppedFileKind::Sound);
}

// Asks for a file and opens it as a wave file; a cancelled dialog gives no name and does nothing.
void TForm1::N2Click() {
  guarded([this] {
    if (const std::optional<std::string> fileName = dialogs_.chooseFile()) openWaveFile(*fileName);
  });
}

// Same as N2Click, but with the data-file loader.
void TForm1::N3Click() {
  guarded([this] {
    if (const std::optional<std::string> fileName = dialogs_.chooseFile()) openDataFile(*fileName);
  });
}

// Same again, with the general sound-file loader.
void TForm1::N4Click() {
  guarded([this] {
    if (const std::optional<std::string> fileName = dialogs_.chooseFile()) openSoundFile(*fileName);
  });
}

void TForm1::rebuildOnChange() {
  // Any change to the analysis choices ends playback, with or without a loaded signal.
  stopPlayback();
  // Without a signal the new choice waits for the next paint or load. showFFT begins with makeFFT,
  // which rebuilds the analysis for the new choice.
  if (store_.sampleCount <= 0) return;
  showFFT();
}

// The size, shift and window boxes all rebuild the same way, each as a guarded command.
void TForm1::ComboBox1Change() {
  guarded([this] { rebuildOnChange(); });
}

void TForm1::ComboBox2Change() {
  guarded([this] { rebuildOnChange(); });
}

void TForm1::ComboBox4Change() {
  guarded([this] { rebuildOnChange(); });
}

void TForm1::ScrollBar1Change() {
  // guardedRedraw, because valueChanged can fire from inside showFFT when it lowers the maximum.
  guardedRedraw([this] { showFFT(); });
}

void TForm1::PaintBox2Paint() {
  // insidePaint_ is true only during this call, and is restored even on an exception, so showFFT
  // leaves drawing to the paint in progress.
  const QScopedValueRollback<bool> inside(insidePaint_, true);
  guardedRedraw([this] { showFFT(); });
}

// Fills the time and frequency panels, the cell and marker readouts for the pixel under the
// pointer, then queues any source failure the view has met.
void TForm1::PaintBox2MouseMove(int x, int y) {
  guarded([&] {
    const ReadoutInput input = readoutInputAt(x, y);
    const ReadoutTexts texts = cursorReadout(input, localeDecimalSeparator());
    StatusBar1->setPanel(StatusBar::kTimePanel, kReadoutPanelWidth, QString::fromStdString(texts.time));
    StatusBar1->setPanel(StatusBar::kFrequencyPanel, kReadoutPanelWidth, QString::fromStdString(texts.frequency));
    showCellReadout(x, y);
    showMarkerReadout(input);
    noticeSourceFailure(view_.sourceFailure());
  });
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Escape with no modifiers removes the marker only while one exists; otherwise it goes on to the
  // base handler.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && view_.marker()) {
    event->accept();
    guarded([this] { removeMarker(); });
    return;
  }
  if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  // Holding the key down must not start and stop over and over.
  if (!event->isAutoRepeat()) {
    // Starts from the column the view picks for the current scroll position, or stops if already
    // playing.
    guarded([this] { playOrStop(view_.playStartColumn(ScrollBar1->value())); });
  }
}

// Stops if playing; otherwise plays the span the view gives, and an empty span does nothing. A
// missing audio output is reported only once while the window lives; later tries return silently.
void TForm1::playOrStop(std::int64_t startColumn) {
  if (player_->playing()) {
    stopPlayback();
    return;
  }
  const PlaySpan span = view_.playSpan(startColumn, ScrollBar1->value());
  if (span.empty()) return;
  if (player_->play(store_.samples, span.firstSample, span.endSample, store_.sampleRate) ==
      AudioPlayer::Start::kNoOutput) {
    if (!noAudioOutputShown_) {
      noAudioOutputShown_ = true;
      // Looked up in the player's context, matching the QT_TRANSLATE_NOOP mark on kNoAudioOutput.
      dialogs_.showMessage(QCoreApplication::translate("spectrum::AudioPlayer", kNoAudioOutput).toStdString());
    }
    return;
  }
  // playing_ keeps the span so that progress maps back to columns. followPlayback(0) draws the
  // line at the start right away, without waiting for the first progress report.
  playing_ = span;
  followPlayback(0);
}

void TForm1::stopPlayback() { player_->stop(); }

void TForm1::followPlayback(std::int64_t playedMicroseconds) {
  // With no hop, no column can be worked out, so neither the view nor the line moves.
  if (view_.hop() <= 0) return;
  const PlaybackFollow follow = view_.followPlayback(playing_, playedMicroseconds, ScrollBar1->value());
  // The view decides whether to scroll to keep the play position in sight; no line position hides
  // the line.
  if (follow.scrollValue) ScrollBar1->setValue(*follow.scrollValue);
  PaintBox2->setPlayLine(follow.line ? std::optional<int>(*follow.line) : std::nullopt);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted here; dropEvent picks out the local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first local file among the dropped URLs is opened. A drop with none is left
  // unaccepted.
  const auto first = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
  if (first == urls.cend()) return;
  event->acceptProposedAction();
  // The whole path, however long.
  const std::string fileName = QFile::encodeName(first->toLocalFile()).toStdString();
  // The load runs once the drop is over, so that its dialogs do not keep the drag source waiting.
  QMetaObject::invokeMethod(this, [this, fileName] { dropFile(fileName); }, Qt::QueuedConnection);
}

void TForm1::dropFile(const std::string& fileName) {
  guarded([&] {
    // A drop of a file of no known kind is ignored; only a file named on purpose tries the
    // sound-file loader on it.
    const DroppedFileKind kind = droppedFileKind(fileName);
    // openBy sends the file to the loader for its kind.
    if (kind != DroppedFileKind::Ignored) openBy(kind, fileName);
  });
}

}  // namespace spectrum
