// «Файл → Экспорт данных…»: the magnitudes behind the picture's columns, as a CSV table. Apart
// from main_window.cpp so that its hooks there stay few.
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/magnitude_csv.h"
#include "analysis/spectrogram_builder.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "display/export_extent.h"
#include "display/main_window.h"

namespace spectrum {

namespace {

constexpr const char* kExportCaption = "Экспорт данных";

// The recording's own name with the table's extension, in the folder the dialog offers.
std::string suggestedTableName(const std::string& signalFileName) {
  const std::filesystem::path stem = std::filesystem::path(signalFileName).stem();
  return stem.empty() ? "спектр.csv" : stem.string() + ".csv";
}

}  // namespace

void TForm1::N8Click() {
  guardedCall([this] {
    if (store_.sampleCount <= 0 || store_.fftSize <= 0 || store_.shiftDivisor <= 0) return;
    if (store_.sampleRate <= 0) {
      dialogs_.showError("Нельзя экспортировать данные: частота дискретизации равна " +
                         std::to_string(store_.sampleRate) + " Гц!");
      return;
    }
    const AnalysisSettings settings = analysisSettingsOf(store_);
    const std::int64_t framed = framedColumnCount(store_.sampleCount, settings);
    const ColumnSpan shown = zoomGeometry().columnsShown(ScrollBar1->value());
    ExportExtentQuestion question;
    question.caption = kExportCaption;
    question.visible = {std::min(shown.first, framed), std::min(shown.end, framed)};
    question.sampleCount = store_.sampleCount;
    question.sampleRate = store_.sampleRate;
    question.hop = settings.hop();
    question.width = framed;
    question.decimalSeparator = localeDecimalSeparator();
    const std::optional<ExportExtent> extent = askExportExtent(dialogs_, question);
    if (!extent) return;
    const std::optional<std::string> fileName =
        dialogs_.chooseSaveFile(kExportCaption, "Таблицы CSV (*.csv)", suggestedTableName(signalFileName_));
    if (!fileName) return;

    OutputFile output(*fileName);
    const MagnitudeTable table{signalSpanOf(store_), settings, store_.sampleRate, extent->columns.first,
                               extent->columns.end};
    bool written = false;
    const bool ranToItsEnd = dialogs_.runTask(
        kExportCaption, [&](TaskProgress& progress) { written = writeMagnitudeCsv(table, output, progress); });
    // A Cancel leaves no file: the output's temporary one goes with it.
    if (written && ranToItsEnd) output.commit();
  });
}

}  // namespace spectrum
