// What «Сохранить изображение…» and «Экспорт данных…» both ask first: which columns, and the file.
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "common/number_format.h"
#include "display/main_window.h"

namespace spectrum {

std::optional<TForm1::ExportTarget> TForm1::askExportTarget(const std::string& caption, const std::string& filter,
                                                            const std::string& extension, std::int64_t width,
                                                            std::function<std::uint64_t(const ColumnRange&)> bytesOf) {
  const ColumnRange shown = view_.columnsShown(ScrollBar1->value());
  ExportExtentQuestion question;
  question.caption = caption;
  question.visible = {std::min(shown.first, width), std::min(shown.end, width)};
  question.sampleCount = store_.sampleCount;
  question.sampleRate = store_.sampleRate;
  question.hop = view_.hop();
  question.width = width;
  question.decimalSeparator = localeDecimalSeparator();
  if (bytesOf) {
    question.bytesOf = std::move(bytesOf);
    // The save dialog offers the recording's folder first, as a rule.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(signalFileName_, error).parent_path();
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (!error && space.capacity > 0 && !signalFileName_.empty()) question.freeBytes = space.available;
  }
  const std::optional<ExportExtent> extent = askExportExtent(dialogs_, question);
  if (!extent) return std::nullopt;
  // The recording's own name with the file's extension, in the folder the dialog offers.
  const std::filesystem::path stem = std::filesystem::path(signalFileName_).stem();
  const std::string suggested = (stem.empty() ? tr("спектр").toStdString() : stem.string()) + extension;
  const std::optional<std::string> fileName = dialogs_.chooseSaveFile(caption, filter, suggested);
  if (!fileName) return std::nullopt;
  return ExportTarget{*extent, *fileName};
}

}  // namespace spectrum
