#pragma once

#include <cstdint>
#include <string>

#include "common/app_error.h"

namespace spectrum {

// The samples of the open recording, read where they lie as the analysis, playback, readouts and
// export need them, so that memory is bounded by caches and never by the recording's length.
// Every member may be called from any number of threads at once.
class SampleSource {
 public:
  virtual ~SampleSource() = default;

  // Samples in the signal.
  virtual std::int64_t count() const = 0;

  // Copies samples [first, first + n) into out (n values; n >= 0); those outside [0, count()) are
  // 0. Throws FileChangedError when the file under the source no longer holds what was opened,
  // AppError for a read error.
  virtual void read(std::int64_t first, std::int64_t n, std::int16_t* out) const = 0;

  // All count() samples, when the source keeps them in memory; null otherwise.
  virtual const std::int16_t* contiguous() const { return nullptr; }
};

// The file a source reads was truncated, replaced, rewritten or deleted while open. Its message
// is the one the user sees.
class FileChangedError : public AppError {
 public:
  explicit FileChangedError(const std::string& fileName);
};

}  // namespace spectrum
