// The frame transform for avx2, 4 frames per vector.
#define SPECTRUM_LANE_COUNT 4
#define SPECTRUM_LANE_NAMESPACE lanes_avx2
#include "analysis/fft_lanes_kernel.h"
