#pragma once

#include "view/frequency_band.h"
#include "view/frequency_scale.h"

namespace spectrum {

// Where the picture's columns and rows lie in time and frequency, for its scales.
struct AxesPlacement {
  double firstSecond = 0;        // the time of the picture's first column
  double secondsPerColumn = 0;   // of a picture column: a view pixel, when the picture is the view
  bool clock = false;            // h:mm:ss labels (recordings of an hour or more)
  FrequencyBand shown;           // the frequencies of the picture's height, bottom to top
  FrequencyScale scale = FrequencyScale::kLinear;  // how the height divides them
};

}  // namespace spectrum
