// The frame transform for avx512, 8 frames per vector.
#define SPECTRUM_LANE_COUNT 8
#define SPECTRUM_LANE_NAMESPACE lanes_avx512
#include "analysis/fft_lanes_kernel.h"
