#include "display/main_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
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
#include <new>

#include "analysis/analysis_choices.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "display/audio_player.h"
#include "display/axis_widget.h"
#include "display/item_combo_box.h"
#include "display/paint_box.h"
#include "display/picture_input.h"
#include "display/status_bar.h"
#include "display/view_menu.h"
#include "display/window_placement.h"
#include "signal/raw_data_loader.h"
#include "signal/sound_file_loader.h"
#include "signal/wav_loader.h"
#include "view/cursor_readout.h"
#include "view/dropped_file.h"
#include "view/progress_text.h"

namespace spectrum {

namespace {

constexpr int kClientWidth = 642;
constexpr int kClientHeight = 482;  // below the menu bar
constexpr int kLeft = 230;
constexpr int kTop = 154;
constexpr int kToolPanelHeight = 41;
constexpr int kScrollBarHeight = 20;
constexpr int kStatusBarHeight = 19;
constexpr int kReadoutPanelWidth = 100;
constexpr int kProgressPanel = StatusBar::kProgressPanel;

std::string messageOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
  return error.what();
}

}  // namespace

TForm1::TForm1(SignalStore& store, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      dialogs_(dialogs),
      tiles_(defaultTileCacheBytes(), defaultBuildThreads()),
      peaks_(&tiles_, defaultTileCacheBytes() / 4, defaultBuildThreads()),
      player_(new AudioPlayer(this)) {
  buildControls();

  setAcceptDrops(true);
  store_.viewImage = GreyImage();
  PaintBox2->setImage(&store_.viewImage);
  // Tiles arrive on worker threads; one queued paint request at a time is enough for any number.
  const auto askForPaint = [this] {
    if (!paintPosted_.exchange(true)) QMetaObject::invokeMethod(this, "tileArrived", Qt::QueuedConnection);
  };
  tiles_.setReadyCallback(askForPaint);
  peaks_.setReadyCallback(askForPaint);

  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(N3, &QAction::triggered, this, &TForm1::N3Click);
  connect(N4, &QAction::triggered, this, &TForm1::N4Click);
  connect(ComboBox1, &ItemComboBox::changed, this, &TForm1::ComboBox1Change);
  connect(ComboBox2, &ItemComboBox::changed, this, &TForm1::ComboBox2Change);
  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
  connect(PaintBox2, &PaintBox::painting, this, &TForm1::PaintBox2Paint);
  connect(PaintBox2, &PaintBox::mouseMoved, this, &TForm1::PaintBox2MouseMove);
  connect(player_, &AudioPlayer::progressed, this, &TForm1::followPlayback);
  connect(player_, &AudioPlayer::stopped, this, [this] { PaintBox2->setPlayLine(std::nullopt); });
  connect(ViewMenu1, &ViewMenu::changed, this, &TForm1::viewChoicesChanged);
  connect(ViewMenu1, &ViewMenu::bandRequested, this, &TForm1::askFrequencyBand);
  connect(PaintBox2, &PaintBox::shiftWheelTurned, this, &TForm1::PaintBox2ShiftWheel);
  connect(ComboBox3, &ItemComboBox::changed, this, &TForm1::ComboBox3Change);
  connect(N6, &QAction::triggered, this, &TForm1::N6Click);
  connect(PaintBox2, &PaintBox::leftPressed, this, &TForm1::PaintBox2LeftPress);
  connect(N7, &QAction::triggered, this, &TForm1::N7Click);
  connect(N8, &QAction::triggered, this, &TForm1::N8Click);
  auto* picture = new PictureInput(PaintBox2);
  connect(picture, &PictureInput::stepped, this, &TForm1::stepView);
  connect(picture, &PictureInput::wheeled, this, &TForm1::wheelView);
  connect(picture, &PictureInput::zoomed, this, &TForm1::zoomAbout);
}

TForm1::~TForm1() {
  stopPlayback();
  cellSearch_.cancel();
  peaks_.setReadyCallback(nullptr);
  peaks_.releaseSignal();
  tiles_.setReadyCallback(nullptr);
  tiles_.releaseSignal();
  setAcceptDrops(false);
  PaintBox2->setImage(nullptr);
  store_.viewImage = GreyImage();
}

void TForm1::buildControls() {
  setWindowTitle(QStringLiteral("Просмотр спектра"));

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(MainMenu1);
  N1 = MainMenu1->addMenu(QStringLiteral("Файл"));
  N2 = N1->addAction(QStringLiteral("Открыть аудио файл"));
  N3 = N1->addAction(QStringLiteral("Открыть файл данных"));
  N1->setObjectName(QStringLiteral("N1"));
  N2->setObjectName(QStringLiteral("N2"));
  N3->setObjectName(QStringLiteral("N3"));
  N4 = N1->addAction(QStringLiteral("Открыть другой аудио файл…"));
  N4->setObjectName(QStringLiteral("N4"));
  N1->addSeparator();
  N7 = N1->addAction(QStringLiteral("Сохранить изображение…"));
  N7->setObjectName(QStringLiteral("N7"));
  N8 = N1->addAction(QStringLiteral("Экспорт данных…"));
  N8->setObjectName(QStringLiteral("N8"));
  ViewMenu1 = new ViewMenu(MainMenu1, this);
  N6 = ViewMenu1->menu->addAction(QStringLiteral("Перейти к времени…"));
  N6->setObjectName(QStringLiteral("N6"));
  N6->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  addAction(N6);  // the shortcut works wherever the focus is in the window

  auto* client = new QWidget(this);
  QFont formFont = client->font();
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

  Label1 = new QLabel(QStringLiteral("Размер FFT"), Panel3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(8, 12);
  Label1->adjustSize();

  ComboBox1 = new ItemComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  QStringList sizeItems;
  for (const std::int32_t size : kFftSizes) sizeItems.append(QString::number(size));
  ComboBox1->addItems(sizeItems);
  ComboBox1->setItemIndex(3);
  ComboBox1->setGeometry(72, 8, fittingWidth(*ComboBox1, 73), 21);
  // A wider size box pushes the shift's label and box along by as much.
  const int pushed = ComboBox1->width() - 73;

  Label2 = new QLabel(QStringLiteral("Сдвиг"), Panel3);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(152 + pushed, 11);
  Label2->adjustSize();

  ComboBox2 = new ItemComboBox(Panel3);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  QStringList shiftItems;
  for (const char* item : kShiftItems) shiftItems.append(QString::fromUtf8(item));
  ComboBox2->addItems(shiftItems);
  ComboBox2->setItemIndex(0);
  ComboBox2->setGeometry(192 + pushed, 8, fittingWidth(*ComboBox2, 81), 21);

  Label3 = new QLabel(QStringLiteral("Масштаб"), Panel3);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->move(284, 11);
  Label3->adjustSize();

  ComboBox3 = new ItemComboBox(Panel3, ItemComboBox::Editing::kListOnly);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  QStringList zoomItems;
  for (const std::string& item : zoomItemTexts()) zoomItems.append(QString::fromStdString(item));
  ComboBox3->addItems(zoomItems);
  ComboBox3->setItemIndex(kOneToOneItem);
  ComboBox3->setGeometry(340, 8, 89, 21);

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
  ScrollBar1->setRange(0, 100);
  ScrollBar1->setValue(0);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(1);
  ScrollBar1->setFocusPolicy(Qt::StrongFocus);  // Home and End need the focus

  StatusBar1 = new StatusBar(Panel2);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);

  FrequencyAxis = new AxisWidget(AxisWidget::Side::kLeft, Panel2);
  FrequencyAxis->setObjectName(QStringLiteral("FrequencyAxis"));
  FrequencyAxis->hide();
  TimeAxis = new AxisWidget(AxisWidget::Side::kBottom, Panel2);
  TimeAxis->setObjectName(QStringLiteral("TimeAxis"));
  TimeAxis->hide();

  panelLayout->addWidget(FrequencyAxis, 0, 0);
  panelLayout->addWidget(PaintBox2, 0, 1);
  panelLayout->addWidget(TimeAxis, 1, 1);
  panelLayout->addWidget(ScrollBar1, 2, 0, 1, 2);
  panelLayout->addWidget(StatusBar1, 3, 0, 1, 2);
  panelLayout->setRowStretch(0, 1);
  panelLayout->setColumnStretch(1, 1);
  clientLayout->addWidget(Panel3);
  clientLayout->addWidget(Panel2, 1);
  setCentralWidget(client);

  setTabOrder(ScrollBar1, ComboBox1);
  setTabOrder(ComboBox1, ComboBox2);
  setTabOrder(ComboBox2, ComboBox3);
  ScrollBar1->setFocus();

  // Qt places the frame's corner and sizes the client area; the menu bar sits inside the latter.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
  move(kLeft, kTop);
  keepOnScreen(*this);
  keepOnScreenWhenFramed(*this);
}

template <class Body>
void TForm1::guarded(Body&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    reportFailure(messageOf(error));
  }
}

template <class Body>
void TForm1::guardedRedraw(Body&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    queueRedrawFailure(messageOf(error));
  }
}

void TForm1::guardedCall(const std::function<void()>& body) { guarded(body); }

void TForm1::reportFailure(const std::string& message) {
  lastFailureShown_ = message;
  dialogs_.showError(message);
}

void TForm1::queueRedrawFailure(const std::string& message) {
  if (lastFailureShown_ == message) return;
  lastFailureShown_ = message;
  // Not from inside a paint: a modal box there would paint again beneath it.
  QTimer::singleShot(0, this, [this, message] { dialogs_.showError(message); });
}

void TForm1::makeFFT() {
  BuildRequest request;
  request.fftSizeText = ComboBox1->selectedItemText().toStdString();
  request.shiftIndex = ComboBox2->itemIndex();
  request.viewWidth = PaintBox2->viewWidth();
  request.viewHeight = PaintBox2->viewHeight();
  spectrum::makeFFT(store_, request);
}

void TForm1::showFFT() {
  makeFFT();
  // Lowering Max below the position moves it, and valueChanged draws once more from in here.
  ScrollBar1->setMinimum(0);
  const ZoomGeometry geometry = zoomGeometry();
  ScrollBar1->setMaximum(geometry.scrollMaximum());

  tiles_.setAnalysis(signalSpanOf(store_), store_.signalGeneration, analysisSettingsOf(store_));
  const std::int64_t position = ScrollBar1->value();
  const std::int64_t width = PaintBox2->viewWidth();
  if (const std::optional<PeakBins> overview = geometry.overviewBins()) {
    peaks_.setAnalysis(signalSpanOf(store_), store_.signalGeneration, analysisSettingsOf(store_));
    peaks_.select(*overview);
    const std::int64_t first = geometry.sourcePosition(position);
    peaks_.request(first, first + width);
  } else {
    peaks_.request(0, 0);
    // The columns shown, which at 1:1 are [position, position + width).
    const std::int64_t first = geometry.columnsAt(position, 0).first;
    const std::int64_t shown = geometry.columnsAt(position, width - 1).end - first;
    // While idle the workers go on a screen further in the direction the view last moved.
    const std::int64_t ahead = first >= lastPosition_ ? shown : -shown;
    lastPosition_ = first;
    tiles_.request(first, first + shown, ahead);
  }
  overviewShown_ = geometry.overviewBins().has_value();
  // Asked before the composition reads the tiles: exact then means exact in the picture too.
  overviewExact_ = overviewShown_ && peaks_.exact();
  applyBand();
  composer_.compose(tiles_, &peaks_, geometry, position, store_.viewImage);
  PaintBox2->setPending(composer_.pending());
  PaintBox2->setShown(composer_.shown());
  placeMarker();
  updateAxes();
  showAnalysisProgress();

  // Inside a paint the paint box draws the image when this returns.
  if (!insidePaint_) PaintBox2->showNow();
  lastFailureShown_.reset();
}

bool TForm1::viewComplete() const {
  return composer_.pending().empty() && (overviewShown_ ? overviewExact_ : tiles_.progress().complete());
}

ZoomGeometry TForm1::zoomGeometry() const { return ZoomGeometry(zoom_, store_.columnCount, PaintBox2->viewWidth()); }

void TForm1::tileArrived() {
  paintPosted_ = false;
  PaintBox2->update();
}

void TForm1::showAnalysisProgress() {
  const AnalysisProgress progress = tiles_.progress();
  std::vector<std::string> forms;
  if (overviewShown_) {
    const AnalysisProgress exact = peaks_.progress();
    if (!overviewExact_) forms = progressForms(ProgressKind::kProvisionalOverview, exact.ready, exact.wanted);
  } else if (!progress.complete()) {
    forms = progressForms(ProgressKind::kColumns, progress.ready, progress.wanted);
  }
  QStringList panelForms;
  for (const std::string& form : forms) panelForms.append(QString::fromStdString(form));
  StatusBar1->setPanelForms(kProgressPanel, panelForms);
}

LoadContext TForm1::loadContext() {
  return LoadContext{dialogs_, [this] { makeFFT(); }, [this] { showFFT(); }, localeDecimalSeparator(),
                     [this] {
                       cellSearch_.cancel();
                       peaks_.releaseSignal();
                       tiles_.releaseSignal();
                     }};
}

void TForm1::openWith(const Loader& load, const std::string& fileName) {
  stopPlayback();
  LoadContext context = loadContext();
  const std::uint64_t generation = store_.signalGeneration;
  load(store_, fileName, context);
  if (store_.signalGeneration != generation) signalFileName_ = fileName;
}

void TForm1::openDataFile(const std::string& fileName) {
  openWith([](SignalStore& store, const std::string& name,
              LoadContext& context) { spectrum::openDataFile(store, name, context); },
           fileName);
}

void TForm1::openWaveFile(const std::string& fileName) {
  openWith([](SignalStore& store, const std::string& name,
              LoadContext& context) { spectrum::openWaveFile(store, name, context); },
           fileName);
}

void TForm1::openSoundFile(const std::string& fileName) {
  openWith([](SignalStore& store, const std::string& name,
              LoadContext& context) { spectrum::openSoundFile(store, name, context); },
           fileName);
}

void TForm1::N2Click() {
  guarded([this] {
    if (const std::optional<std::string> fileName = dialogs_.chooseFile()) openWaveFile(*fileName);
  });
}

void TForm1::N3Click() {
  guarded([this] {
    if (const std::optional<std::string> fileName = dialogs_.chooseFile()) openDataFile(*fileName);
  });
}

void TForm1::N4Click() {
  guarded([this] {
    if (const std::optional<std::string> fileName = dialogs_.chooseFile()) openSoundFile(*fileName);
  });
}

void TForm1::rebuildOnChange() {
  stopPlayback();
  // Without a signal the new choice waits for the next paint or load.
  if (store_.sampleCount <= 0) return;
  makeFFT();
  showFFT();
}

void TForm1::ComboBox1Change() {
  guarded([this] { rebuildOnChange(); });
}

void TForm1::ComboBox2Change() {
  guarded([this] { rebuildOnChange(); });
}

void TForm1::ScrollBar1Change() {
  guardedRedraw([this] { showFFT(); });
}

void TForm1::PaintBox2Paint() {
  const QScopedValueRollback<bool> inside(insidePaint_, true);
  guardedRedraw([this] { showFFT(); });
}

void TForm1::PaintBox2MouseMove(int x, int y) {
  guarded([&] {
    const ReadoutInput input = readoutInputAt(x, y);
    const ReadoutTexts texts = cursorReadout(input, localeDecimalSeparator());
    StatusBar1->setPanel(StatusBar::kTimePanel, kReadoutPanelWidth, QString::fromStdString(texts.time));
    StatusBar1->setPanel(StatusBar::kFrequencyPanel, kReadoutPanelWidth, QString::fromStdString(texts.frequency));
    showCellReadout(x, y);
    showMarkerReadout(input);
  });
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && marker_) {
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
    guarded([this] { playOrStop(static_cast<std::int32_t>(playStartColumn())); });
  }
}

void TForm1::playOrStop(std::int32_t startColumn) {
  if (player_->playing()) {
    stopPlayback();
    return;
  }
  if (store_.fftSize <= 0 || store_.shiftDivisor <= 0) return;  // nothing analysed, nothing shown
  const std::int32_t hop = store_.fftSize / store_.shiftDivisor;
  const ZoomGeometry geometry = zoomGeometry();
  const std::int64_t firstShown = geometry.columnsAt(ScrollBar1->value(), 0).first;
  const auto shown =
      static_cast<std::int32_t>(geometry.columnsAt(ScrollBar1->value(), PaintBox2->width() - 1).end - firstShown);
  const PlaySpan span = visiblePlaySpan(startColumn, static_cast<std::int32_t>(firstShown), shown, hop,
                                        store_.columnCount, store_.sampleCount);
  if (span.empty()) return;
  std::vector<std::int16_t> samples(store_.samples.begin() + span.firstSample, store_.samples.begin() + span.endSample);
  if (player_->play(std::move(samples), store_.sampleRate) == AudioPlayer::Start::kNoOutput) {
    if (!noAudioOutputShown_) {
      noAudioOutputShown_ = true;
      dialogs_.showMessage(kNoAudioOutput);
    }
    return;
  }
  playing_ = span;
  followPlayback(0);
}

void TForm1::stopPlayback() { player_->stop(); }

void TForm1::followPlayback(std::int64_t playedMicroseconds) {
  if (store_.fftSize <= 0 || store_.shiftDivisor <= 0) return;
  const std::int32_t hop = store_.fftSize / store_.shiftDivisor;
  const std::int32_t column = columnOfSample(sampleAtTime(playing_, playedMicroseconds, store_.sampleRate), hop);
  if (!zoom_.oneToOne()) {
    // Zoomed, the line stands at the first pixel covering the column, and the view follows it the
    // same way: a column that left the screen is brought to the left edge.
    const ZoomGeometry geometry = zoomGeometry();
    if (!geometry.pixelOfColumn(ScrollBar1->value(), column)) ScrollBar1->setValue(geometry.scrollValueFor(column, 0));
    const std::optional<std::int64_t> x = geometry.pixelOfColumn(ScrollBar1->value(), column);
    PaintBox2->setPlayLine(x ? std::optional<int>(static_cast<int>(*x)) : std::nullopt);
    return;
  }
  const std::int32_t width = PaintBox2->viewWidth();
  if (const std::optional<std::int32_t> position =
          followedScrollPosition(column, ScrollBar1->value(), width, ScrollBar1->maximum())) {
    ScrollBar1->setValue(*position);
  }
  PaintBox2->setPlayLine(lineInView(column, ScrollBar1->value(), width));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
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
    switch (droppedFileKind(fileName)) {
      case DroppedFileKind::Data:
        openDataFile(fileName);
        break;
      case DroppedFileKind::Wave:
        openWaveFile(fileName);
        break;
      case DroppedFileKind::Sound:
        openSoundFile(fileName);
        break;
      case DroppedFileKind::Ignored:
        break;
    }
  });
}

}  // namespace spectrum
