/*
 * Records a file's device, inode, size and modification time at the open, then compares them with
 * both the open descriptor and a fresh lookup of its absolute name. An in-place rewrite or
 * truncation shows through the descriptor; a deletion, or another file renamed over the name,
 * shows only through the name.
 */
#include "signal/file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace spectrum {

namespace {

std::string absoluteOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // When the path cannot be made absolute, the name is kept as given rather than failing the
  // constructor.
  return error || absolute.empty() ? path : absolute.string();
}

[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

}  // namespace

FileIdentity::FileIdentity(int descriptor, const std::string& path)
    : descriptor_(descriptor), absolutePath_(absoluteOf(path)) {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) throwErrno();
  regular_ = S_ISREG(status.st_mode);
  opened_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
             static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
             static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

bool FileIdentity::unchanged() const {
  const auto stateOf = [](const struct stat& status) {
    return State{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                 static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
                 static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
  };
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) throwErrno();
  if (stateOf(status) != opened_) return false;
  // stat follows the name, so another file renamed over it has another inode and fails the
  // comparison even while the descriptor's own file is untouched.
  if (::stat(absolutePath_.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;  // deleted or moved away
    throwErrno();
  }
  return stateOf(status) == opened_;  // not another file under the name
}

}  // namespace spectrum
