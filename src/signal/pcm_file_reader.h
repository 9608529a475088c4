#pragma once

#include <cstdint>
#include <string>

#include "signal/block_reader.h"
#include "signal/file_identity.h"
#include "signal/read_only_file.h"

namespace spectrum {

// Signed 16-bit little-endian samples read in place from a file, from byteOffset on, with
// positioned reads on the descriptor opened here (no mapping: a file cut short while open gives an
// error, never a fault).
//
// sampleCount is what the file's header declares. Samples it declares past the end of the file
// read as 0, and a sample cut in half by the end keeps its low byte. Anything but a regular file (a
// FIFO, a device) reads as all zeros.
//
// The file is checked on every read: its size and modification time through the open descriptor,
// and that its path still names it (not deleted, not replaced by another file). Any difference,
// or fewer bytes than the size found at the open promises, throws FileChangedError.
class PcmFileReader final : public BlockReader {
 public:
  // Throws AppError when the file cannot be opened.
  PcmFileReader(const std::string& path, std::int64_t byteOffset, std::int64_t sampleCount);

  std::int64_t count() const override { return count_; }
  void readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const override;

 private:
  // Throws FileChangedError unless the open file and its path are as they were at the open.
  void checkUnchanged() const;

  std::string path_;  // as given: the name the user is told
  ReadOnlyFile file_;
  FileIdentity identity_;
  std::int64_t byteOffset_;
  std::int64_t count_;
};

}  // namespace spectrum
