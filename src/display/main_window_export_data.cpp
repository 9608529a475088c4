// «Файл → Экспорт данных…»: the magnitudes behind the picture's columns, as a CSV table. Apart
// from main_window.cpp so that its hooks there stay few.
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/spectrogram_builder.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "display/main_window.h"
#include "export/magnitude_csv.h"
#include "view/export_extent.h"

namespace spectrum {

namespace {

constexpr const char* kExportCaption = QT_TRANSLATE_NOOP("spectrum::TForm1", "Экспорт данных");

}  // namespace

void TForm1::N8Click() {
  guarded([this] {
    if (store_.sampleCount <= 0 || store_.fftSize <= 0 || store_.shiftDivisor <= 0) return;
    if (store_.sampleRate <= 0) {
      dialogs_.showError(
          tr("Нельзя экспортировать данные: частота дискретизации равна %1 Гц!").arg(store_.sampleRate).toStdString());
      return;
    }
    const AnalysisSettings settings = analysisSettingsOf(store_);
    const auto tableOf = [&](const ColumnRange& columns) {
      return MagnitudeTable{signalSpanOf(store_), settings, store_.sampleRate, columns.first, columns.end};
    };
    const std::optional<ExportTarget> target =
        askExportTarget(tr(kExportCaption).toStdString(), tr("Таблицы CSV (*.csv)").toStdString(), ".csv",
                        framedColumnCount(store_.sampleCount, settings),
                        [&](const ColumnRange& columns) { return estimatedCsvBytes(tableOf(columns)); });
    if (!target) return;
    const MagnitudeTable table = tableOf(target->extent.columns);
    // A disk that cannot hold the table is told before anything is written (a file system that
    // tells no size, such as /proc, is left to the write to refuse).
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(target->fileName, error).parent_path();
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (!error && space.capacity > 0) {
      const std::string refusal = diskSpaceRefusal(estimatedCsvBytes(table), space.available, localeDecimalSeparator());
      if (!refusal.empty()) {
        dialogs_.showError(refusal);
        return;
      }
    }
    OutputFile output(target->fileName, OutputFile::Wording::kWindow);
    bool written = false;
    const bool ranToItsEnd = dialogs_.runTask(tr(kExportCaption).toStdString(), [&](TaskProgress& progress) {
      written = writeMagnitudeCsv(table, output, progress);
    });
    // A Cancel leaves no file: the output's temporary one goes with it.
    if (written && ranToItsEnd) output.commit();
  });
}

}  // namespace spectrum
