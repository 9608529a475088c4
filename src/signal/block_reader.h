#pragma once

#include <cstdint>

namespace spectrum {

// Where a cached source's samples come from: a file read in place, a seekable recording decoded
// where asked, a temporary file. Reads may come from several threads at once; a reader that
// cannot serve them in parallel serialises them itself.
class BlockReader {
 public:
  virtual ~BlockReader() = default;

  // Samples in the signal, fixed when the reader was made.
  virtual std::int64_t count() const = 0;

  // Reads samples [first, first + n), all inside [0, count()), into out. Throws FileChangedError
  // when the file no longer holds what was opened, AppError for a read error.
  virtual void readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const = 0;
};

}  // namespace spectrum
