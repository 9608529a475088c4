#pragma once

#include <cstdint>
#include <vector>

#include <fftw3.h>

#include "common/grey_image.h"

namespace spectrum::bench {

// The same frame loop as the builder's, done with an FFTW real-input transform: same frames, same
// zero padding, same 1/N, magnitudes, rounding and levels, written into a same-shaped image
// framesPerBatch columns at a time. The plan is made once, with FFTW_MEASURE, at construction.
class FftwFrames {
 public:
  explicit FftwFrames(std::int32_t fftSize);
  ~FftwFrames();
  FftwFrames(const FftwFrames&) = delete;
  FftwFrames& operator=(const FftwFrames&) = delete;

  // Returns the number of frames, as the builder's frame loop does.
  std::int32_t paint(const std::vector<std::int16_t>& samples, std::int32_t sampleCount, std::int32_t shiftDivisor,
                     std::int32_t framesPerBatch, GreyImage& image);

 private:
  std::int32_t n_;
  double* input_;
  fftw_complex* output_;
  fftw_plan plan_;
};

}  // namespace spectrum::bench
