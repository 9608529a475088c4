#pragma once

#include <cstddef>

#include "analysis/analysis_settings.h"
#include "analysis/tiled_spectrogram.h"
#include "common/grey_image.h"
#include "export/axes_frame.h"
#include "export/image_writers.h"
#include "signal/signal_store.h"
#include "view/view_choices.h"
#include "view/view_composer.h"

namespace spectrum {

// The whole spectrogram in the look's levels, only the rows of its band (not stretched): every
// column through tiles that keep their magnitudes, so it must fit the bound at 6 bytes a pixel.
// Throws AppError naming the size and the bound when it does not.
GreyImage wholeImageInLook(const SignalStore& store, const AnalysisSettings& settings, const ViewChoices& look,
                           std::size_t byteBound);

// Writes the image with the look's palette: grey levels as they are, inverse grey as 255 - level
// (PNG or PGM), a colour map as an RGB PNG; with look.axes, framed by its scales, black on white,
// placed as given. marks, of the image's size when given, draws over the picture whatever the
// palette: its pixels of kFrameWhite white, of kFrameBlack black (the window's marker, its white
// past the recording's ends).
void writeInLook(GreyImage& image, const ViewChoices& look, const AxesPlacement& placement, ImageFormat format,
                 OutputFile& output, const RowProgress& progress, const GreyImage* marks = nullptr);

}  // namespace spectrum
