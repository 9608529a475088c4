#include "signal/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace spectrum {

namespace {

[[noreturn]] void throwErrno(int error) { throw std::system_error(error, std::generic_category()); }

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; it changes nothing for
  // regular files, and nothing else is ever read.
  do {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) throwErrno(errno);

  struct stat status {};
  int error = 0;
  if (::fstat(descriptor_, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;  // a directory opens read-only on Linux, but it holds no data to load
  }
  if (error != 0) {
    ::close(descriptor_);
    throwErrno(error);
  }
  size_ = S_ISREG(status.st_mode) ? static_cast<std::int64_t>(status.st_size) : 0;
}

ReadOnlyFile::~ReadOnlyFile() { ::close(descriptor_); }

std::size_t ReadOnlyFile::readAt(std::int64_t offset, void* data, std::size_t count) const {
  if (offset >= size_) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(size_ - offset)));
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < count) {
    // The kernel moves at most about 2 GB per call; large reads take a few turns.
    const ssize_t got = ::pread(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno);
    }
    if (got == 0) break;  // shrank since the open
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace spectrum
