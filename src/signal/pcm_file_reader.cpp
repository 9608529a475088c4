/*
 * Reads 16-bit samples from a file with positioned reads and stops serving them once the file
 * differs from the one opened. The constructor opens the file and records its identity, turning
 * system errors into AppError. Each block read reads the bytes, checks the identity, compares the
 * count read with what the recorded size promises, zero-fills the rest and swaps bytes on
 * big-endian machines.
 */
#include "signal/pcm_file_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "common/app_error.h"
#include "common/translation.h"
#include "signal/io_error_text.h"
#include "signal/sample_source.h"

namespace spectrum {

namespace {

AppError readError(const std::string& path, int error) {
  return AppError(translate("SampleSource", "Не удалось прочитать файл ") + path + ": " + systemErrorText(error));
}

ReadOnlyFile openFile(const std::string& path) {
  try {
    return ReadOnlyFile(path);
  } catch (const std::system_error& error) {
    throw AppError(translate("SampleSource", "Не удалось открыть файл ") + path + ": " +
                   systemErrorText(error.code().value()));
  }
}

FileIdentity identityOf(const ReadOnlyFile& file, const std::string& path) {
  try {
    return FileIdentity(file.descriptor(), path);
  } catch (const std::system_error& error) {
    throw readError(path, error.code().value());
  }
}

}  // namespace

// Member order matters: identity_ is taken from the descriptor of file_, which is opened just
// before it. A negative offset or count becomes 0.
PcmFileReader::PcmFileReader(const std::string& path, std::int64_t byteOffset, std::int64_t sampleCount)
    : path_(path),
      file_(openFile(path)),
      identity_(identityOf(file_, path)),
      byteOffset_(std::max<std::int64_t>(byteOffset, 0)),
      count_(std::max<std::int64_t>(sampleCount, 0)) {
  // The file changed between the open and the look at it.
  if (identity_.regular() && identity_.size() != file_.size()) throw FileChangedError(path_);
}

void PcmFileReader::checkUnchanged() const {
  bool unchanged = false;
  try {
    unchanged = identity_.unchanged();
  } catch (const std::system_error& error) {
    throw readError(path_, error.code().value());
  }
  if (!unchanged) throw FileChangedError(path_);
}

void PcmFileReader::readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  if (n <= 0) return;
  auto* const bytes = reinterpret_cast<unsigned char*>(out);
  const std::size_t asked = static_cast<std::size_t>(n) * sizeof(std::int16_t);
  std::size_t got = 0;
  // Non-regular files are never read: got stays 0 and the whole block is zero-filled below.
  if (identity_.regular()) {
    const std::int64_t offset = byteOffset_ + first * static_cast<std::int64_t>(sizeof(std::int16_t));
    try {
      got = file_.readAt(offset, bytes, asked);
    } catch (const std::system_error& error) {
      throw readError(path_, error.code().value());
    }
    // After the read, so that a change made while it ran is seen too.
    checkUnchanged();
    // The bytes the size recorded at the open still covers. Example: size 1000, offset 998 and
    // asked 4 give 2 promised; fewer than 2 read means the file shrank.
    const auto promised = static_cast<std::size_t>(std::clamp<std::int64_t>(identity_.size() - offset, 0, static_cast<std::int64_t>(asked)));
    if (got < promised) throw FileChangedError(path_);
  }
  std::memset(bytes + got, 0, asked - got);

  // File bytes are little-endian; on a big-endian machine each sample's two bytes are swapped into
  // native order.
  if constexpr (std::endian::native == std::endian::big) {
    for (std::int64_t i = 0; i < n; ++i) {
      const auto bits = static_cast<std::uint16_t>(out[i]);
      out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 8 | bits << 8));
    }
  }
}

}  // namespace spectrum
