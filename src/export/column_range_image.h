#pragma once

#include <cstdint>

#include "analysis/analysis_settings.h"
#include "common/dialogs.h"
#include "common/output_file.h"
#include "export/image_writers.h"
#include "view/export_extent.h"
#include "view/view_choices.h"

namespace spectrum {

// Thrown out of a write by its progress report once whoever runs the write has asked to stop;
// the output is left uncommitted, to be thrown away.
struct WriteStopped {};

// Tells task that `before + rows` of total are done, and throws WriteStopped once it is asked to
// stop: a writer's progress for a task that can be cancelled.
RowProgress reportingRows(TaskProgress& task, std::int64_t before, std::int64_t total);

// The samples an analysis is computed from, copied out of the store so that the work may run on
// another thread than the store's owner. The samples must stay as they are meanwhile.
struct AnalysedSignal {
  SignalSpan span;
  std::uint64_t generation = 0;
  std::int32_t sampleRate = 0;
  AnalysisSettings settings;
};

// Writes spectrogram columns [columns.first, columns.end) as the whole image shows them in the look:
// one pixel per column, not stretched, in the look's levels, only its band's rows (on a log or mel
// scale as many rows, split on the scale as the view splits its height), through its palette
// and, with look.axes, framed by scales whose time starts at the first column's. The columns are
// computed a few tiles at a time; a plain grey picture of linear frequency larger than the memory
// bound goes through a temporary file as the whole image does, any other is held in memory.
// Reports to task the columns computed and then the rows written, as one count; throws WriteStopped
// when it is asked to stop, AppError for columns outside the spectrogram and for write failures.
void writeColumnsInLook(const AnalysedSignal& signal, const ViewChoices& look, ColumnRange columns, ImageFormat format,
                        OutputFile& output, TaskProgress& task);

}  // namespace spectrum
