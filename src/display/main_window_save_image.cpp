// «Файл → Сохранить изображение…»: the view as the paint box shows it, or columns of the recording
// at the current settings, written by the renderer's own writers so that both give the same file.
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "analysis/spectrogram_builder.h"
#include "common/app_error.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "display/main_window.h"
#include "display/paint_box.h"
#include "display/view_menu.h"
#include "export/axes_frame.h"
#include "export/column_range_image.h"
#include "export/look_image.h"
#include "view/export_extent.h"
#include "view/marker_cross.h"

namespace spectrum {

namespace {

constexpr const char* kCaption = QT_TRANSLATE_NOOP("spectrum::TForm1", "Сохранить изображение");
constexpr auto kViewPoll = std::chrono::milliseconds(20);
// Rounds of waiting for the view's columns. One is enough: it ends only when the analysis has them
// all, and they stay held while the view does not move; more than a few mean something is wrong.
constexpr int kViewRounds = 3;

// Pixels drawn over the picture whatever its palette, all clear at first (kFramePicture).
GreyImage clearMarks(std::int32_t width, std::int32_t height) {
  GreyImage marks(width, height);
  for (std::int32_t y = 0; y < height; ++y) std::memset(marks.row(y), kFramePicture, static_cast<std::size_t>(width));
  return marks;
}

}  // namespace

void TForm1::N7Click() {
  guarded([this] {
    if (store_.sampleCount <= 0) return;
    showFFT();
    const AnalysisSettings settings = analysisSettingsOf(store_);
    const std::int64_t width = spectrogramWidth(store_.sampleCount, settings);
    const std::optional<ExportTarget> target =
        askExportTarget(tr(kCaption).toStdString(), tr("Изображения PNG (*.png)").toStdString(), ".png", width);
    if (!target) return;
    const ColumnRange columns = target->extent.columns;
    if (target->extent.kind == ExportExtent::Kind::kView) {
      saveViewImage(target->fileName);
    } else {
      saveColumnsImage(target->fileName, columns.first, columns.end);
    }
  });
}

bool TForm1::waitForCompleteView() {
  for (int round = 0; round < kViewRounds; ++round) {
    showFFT();
    if (viewComplete()) return true;
    // Only progress may be asked from the task's thread; the composition stays on this one.
    const bool waited = dialogs_.runTask(tr(kCaption).toStdString(), [&](TaskProgress& task) {
      for (;;) {
        const AnalysisProgress progress = view_.progress();
        task.report(progress.ready, progress.wanted);
        if (progress.complete() || task.stopRequested() || view_.sourceFailure()) return;
        std::this_thread::sleep_for(kViewPoll);
      }
    });
    if (!waited) return false;
    // Columns that cannot be read never come: the picture is not saved half drawn.
    if (const std::optional<std::string> failure = view_.sourceFailure()) throw AppError(*failure);
  }
  showFFT();
  if (!viewComplete()) throw AppError(tr("Видимая часть не рассчитана, изображение не сохранено").toStdString());
  return true;
}

void TForm1::saveViewImage(const std::string& fileName) {
  // Made first, so that a name that cannot be written fails before any wait.
  OutputFile output(fileName, OutputFile::Wording::kWindow);
  if (!waitForCompleteView()) return;
  GreyImage picture = store_.viewImage;
  const ViewChoices look = ViewMenu1->choices();
  // What the paint box draws over the levels: white past the recording's ends in a palette (grey
  // levels are white there already), and the marker's cross.
  GreyImage marks;
  const auto mark = [&](std::int32_t x, std::int32_t y, std::uint8_t what) {
    if (marks.empty()) marks = clearMarks(picture.width(), picture.height());
    marks.setPixel(x, y, what);
  };
  if (look.palette != Palette::kGrey) {
    const ViewColumns shown = view_.lastComposition().shown;
    for (std::int32_t x = 0; x < picture.width(); ++x) {
      if (x >= shown.first && x < shown.end) continue;
      for (std::int32_t y = 0; y < picture.height(); ++y) mark(x, y, kFrameWhite);
    }
  }
  if (const std::optional<QPoint> marker = markerInView()) {
    for (const MarkerPixel& pixel : markerCrossPixels(marker->x(), marker->y(), picture.width(), picture.height())) {
      mark(pixel.x, pixel.y, pixel.black ? kFrameBlack : kFrameWhite);
    }
  }
  const AxesPlacement placement = view_.axesPlacement(ScrollBar1->value());
  dialogs_.runTask(tr(kCaption).toStdString(), [&](TaskProgress& task) {
    try {
      writeInLook(picture, look, placement, ImageFormat::kPng, output, reportingRows(task, 0, picture.height()),
                  marks.empty() ? nullptr : &marks);
      output.commit();
    } catch (const WriteStopped&) {
      // The temporary file goes with output.
    }
  });
}

void TForm1::saveColumnsImage(const std::string& fileName, std::int64_t first, std::int64_t end) {
  OutputFile output(fileName, OutputFile::Wording::kWindow);
  const AnalysedSignal signal{signalSpanOf(store_), store_.signalGeneration, store_.sampleRate,
                              analysisSettingsOf(store_)};
  const ViewChoices look = ViewMenu1->choices();
  // On the task's thread: the samples stay as they are while the window waits for it.
  dialogs_.runTask(tr(kCaption).toStdString(), [&](TaskProgress& task) {
    try {
      writeColumnsInLook(signal, look, ColumnRange{first, end}, ImageFormat::kPng, output, task);
      output.commit();
    } catch (const WriteStopped&) {
      // The temporary file goes with output.
    }
  });
}

}  // namespace spectrum
