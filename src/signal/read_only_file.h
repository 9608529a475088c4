#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace spectrum {

// A file opened for reading only, closed when the object goes. Failures throw std::system_error
// with the errno value, which each loader turns into its own message.
//
// Only a regular file has contents here: anything else that opens (a FIFO, a device) counts as
// empty, so no read ever waits for a writer or runs on without end. The open itself does not wait
// for a FIFO's writer either. A directory fails to open with EISDIR.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The size in bytes found when the file was opened.
  std::int64_t size() const { return size_; }

  // Reads up to count bytes starting at offset into data, stopping early only at size(). Returns
  // the number of bytes read; fewer than asked only when the end came first (or the file shrank).
  std::size_t readAt(std::int64_t offset, void* data, std::size_t count) const;

  // The open descriptor, for questions about the file such as fstat.
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace spectrum
