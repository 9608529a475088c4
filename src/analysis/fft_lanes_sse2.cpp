// The frame transform for sse2, 2 frames per vector.
#define SPECTRUM_LANE_COUNT 2
#define SPECTRUM_LANE_NAMESPACE lanes_sse2
#include "analysis/fft_lanes_kernel.h"
