#include "signal/pcm_file_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/app_error.h"
#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/sample_source.h"

namespace spectrum {

namespace {

std::string absoluteOf(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error || absolute.empty() ? path : absolute.string();
}

ReadOnlyFile openFile(const std::string& path) {
  try {
    return ReadOnlyFile(path);
  } catch (const std::system_error& error) {
    throw AppError(translate("SampleSource", "Не удалось открыть файл ") + path + ": " +
                   systemErrorText(error.code().value()));
  }
}

AppError readError(const std::string& path, int error) {
  return AppError(translate("SampleSource", "Не удалось прочитать файл ") + path + ": " + systemErrorText(error));
}

}  // namespace

PcmFileReader::PcmFileReader(const std::string& path, std::int64_t byteOffset, std::int64_t sampleCount)
    : path_(path),
      absolutePath_(absoluteOf(path)),
      file_(openFile(path)),
      byteOffset_(std::max<std::int64_t>(byteOffset, 0)),
      count_(std::max<std::int64_t>(sampleCount, 0)) {
  struct stat status {};
  if (::fstat(file_.descriptor(), &status) != 0) throw readError(path_, errno);
  regular_ = S_ISREG(status.st_mode);
  opened_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
             static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
             static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
  // The file changed between the open and the look at it.
  if (regular_ && opened_.size != file_.size()) throw FileChangedError(path_);
}

void PcmFileReader::checkUnchanged() const {
  const auto stateOf = [](const struct stat& status) {
    return FileState{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
                     static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
  };
  struct stat status {};
  if (::fstat(file_.descriptor(), &status) != 0) throw readError(path_, errno);
  if (stateOf(status) != opened_) throw FileChangedError(path_);
  if (::stat(absolutePath_.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) throw FileChangedError(path_);  // deleted or moved away
    throw readError(path_, error);
  }
  if (stateOf(status) != opened_) throw FileChangedError(path_);  // another file under the name
}

void PcmFileReader::readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  if (n <= 0) return;
  auto* const bytes = reinterpret_cast<unsigned char*>(out);
  const std::size_t asked = static_cast<std::size_t>(n) * sizeof(std::int16_t);
  std::size_t got = 0;
  if (regular_) {
    const std::int64_t offset = byteOffset_ + first * static_cast<std::int64_t>(sizeof(std::int16_t));
    try {
      got = file_.readAt(offset, bytes, asked);
    } catch (const std::system_error& error) {
      throw readError(path_, error.code().value());
    }
    // After the read, so that a change made while it ran is seen too.
    checkUnchanged();
    const auto promised = static_cast<std::size_t>(std::clamp<std::int64_t>(opened_.size - offset, 0, static_cast<std::int64_t>(asked)));
    if (got < promised) throw FileChangedError(path_);
  }
  std::memset(bytes + got, 0, asked - got);

  if constexpr (std::endian::native == std::endian::big) {
    for (std::int64_t i = 0; i < n; ++i) {
      const auto bits = static_cast<std::uint16_t>(out[i]);
      out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 8 | bits << 8));
    }
  }
}

}  // namespace spectrum
