/*
 * Decodes a recording once into an unnamed temporary file of 16-bit little-endian samples, then
 * reads blocks of it back by offset. decodeToTemporaryFile checks the free space first: for the
 * whole length when it is known, otherwise before each piece. It then creates a TemporaryFile and
 * writes each piece that decodeFrames hands over through writeAll. On success the file moves into
 * a TemporaryFileReader, which reads sample n at byte 2n with pread. Every failure becomes an
 * AppError that names the folder, with sizes in whole megabytes.
 */
#include "signal/temporary_decode.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "common/translation.h"
#include "signal/io_error_text.h"

namespace spectrum {

namespace {

constexpr std::int64_t kBytesPerSample = 2;
constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

// The amount needed rounds up and the amount free rounds down, so a message never shows the need
// as smaller or the room as larger than it is: 1572864 bytes shows as 2 when needed and as 1 when
// free.
std::string megabytes(std::int64_t bytes, bool roundUp) {
  return std::to_string(roundUp ? (bytes + kMegabyte - 1) / kMegabyte : bytes / kMegabyte);
}

AppError noRoom(const std::string& folder, std::int64_t needed, std::int64_t free) {
  return AppError(translate("TemporaryDecode", "Недостаточно места во временной папке ") + folder +
                  translate("TemporaryDecode", ": нужно ") + megabytes(needed, true) +
                  translate("TemporaryDecode", " МБ, свободно ") + megabytes(free, false) +
                  translate("TemporaryDecode", " МБ"));
}

// written counts only the bytes already on disk before the piece that failed.
AppError ranOutOfRoom(const std::string& folder, std::int64_t written) {
  return AppError(translate("TemporaryDecode", "Недостаточно места во временной папке ") + folder +
                  translate("TemporaryDecode", ": место кончилось, когда было записано ") +
                  megabytes(written, false) + translate("TemporaryDecode", " МБ"));
}

AppError writeFailure(const std::string& folder, int error) {
  return AppError(translate("TemporaryDecode", "Не удалось записать временный файл в папке ") + folder + ": " +
                  systemErrorText(error));
}

// The samples as little-endian bytes, in place.
void toLittleEndian(std::span<std::int16_t> samples) {
  // On a little-endian host this does nothing. On a big-endian host each sample's two bytes trade
  // places, so 0x1234 becomes 0x3412. The swap undoes itself, so the same call serves both writing
  // and reading.
  if constexpr (std::endian::native == std::endian::big) {
    for (std::int16_t& sample : samples) {
      const auto value = static_cast<std::uint16_t>(sample);
      sample = static_cast<std::int16_t>(static_cast<std::uint16_t>((value << 8) | (value >> 8)));
    }
  }
}

// Writes all of bytes at the file's position; returns 0, or the errno of the failure.
int writeAll(int descriptor, const void* data, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (count > 0) {
    // A short write leaves the rest for the next pass, and EINTR retries. A write of zero bytes is
    // taken as a full disk, so the loop cannot spin without progress.
    const ssize_t put = ::write(descriptor, bytes, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& folder) {
  std::string pattern = folder;
  // The folder gives the same path with or without a trailing slash; an empty folder puts the file
  // in the root.
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += "spectrum-samples-XXXXXX";
  // mkostemp fills the six X's of pattern in place with the name it chose, which is why the unlink
  // below removes the right file. O_CLOEXEC keeps the descriptor out of programs started by exec.
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);  // mkstemp's files are 0600
  if (descriptor_ < 0) {
    const int error = errno;
    throw AppError(translate("TemporaryDecode", "Не удалось создать временный файл в папке ") + folder + ": " +
                   systemErrorText(error));
  }
  ::unlink(pattern.c_str());
}

TemporaryFile::~TemporaryFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// The moved-from object is left holding -1, so its destructor closes nothing and the descriptor is
// closed exactly once.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

TemporaryFileReader::TemporaryFileReader(TemporaryFile file, std::int64_t count)
    : file_(std::move(file)), count_(count) {}

// The byte offset is first * 2 plus what has been read so far. pread leaves no shared file
// position, so parallel calls do not disturb one another. A return of 0 means the file ended
// before n samples, and the loop reports it as fewer samples than recorded.
void TemporaryFileReader::readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const {
  if (n <= 0) return;
  auto* bytes = reinterpret_cast<unsigned char*>(out);
  const auto total = static_cast<std::size_t>(n * kBytesPerSample);
  std::size_t done = 0;
  while (done < total) {
    const ssize_t got = ::pread(file_.descriptor(), bytes + done, total - done,
                                static_cast<off_t>(first * kBytesPerSample + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const std::string reason =
          got < 0 ? systemErrorText(errno) : translate("TemporaryDecode", "в нём меньше отсчётов, чем записано");
      throw AppError(translate("TemporaryDecode", "Не удалось прочитать временный файл: ") + reason);
    }
    done += static_cast<std::size_t>(got);
  }
  toLittleEndian(std::span<std::int16_t>(out, static_cast<std::size_t>(n)));
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string("/tmp");
}

// f_bavail counts the blocks free to unprivileged processes, in units of f_frsize: 1000 blocks of
// 4096 bytes give 4096000.
std::int64_t freeSpaceIn(const std::string& folder) {
  struct statvfs status {};
  if (::statvfs(folder.c_str(), &status) != 0) {
    const int error = errno;
    throw AppError(translate("TemporaryDecode", "Не удалось узнать, сколько места во временной папке ") + folder +
                   ": " + systemErrorText(error));
  }
  return static_cast<std::int64_t>(status.f_bavail) * static_cast<std::int64_t>(status.f_frsize);
}

std::optional<DecodedRecording> decodeToTemporaryFile(const SoundFile& file, int channel, TaskProgress& progress,
                                                      const TemporaryPlace& place) {
  const bool known = lengthKnown(file.info);
  // With a known length, the check runs once, before the file is created: 1000000 frames need
  // 2000000 bytes. If they do not fit, nothing is written.
  if (known) {
    const std::int64_t needed = file.info.frames * kBytesPerSample;
    if (const std::int64_t free = place.freeSpace(place.folder); free < needed) throw noRoom(place.folder, needed, free);
  }
  TemporaryFile temporary(place.folder);
  std::int64_t written = 0;
  const std::optional<std::int64_t> clipped =
      decodeFrames(file, channel, progress, [&](std::span<const std::int16_t> piece) {
        const auto bytes = static_cast<std::int64_t>(piece.size()) * kBytesPerSample;
        // A length that was not told is checked as it grows, before the disk fills.
        if (!known) {
          // The message counts what is already written as room the folder had. With 10 MB written,
          // a 2 MB piece and 1 MB free, it reports 12 MB needed and 11 MB free.
          if (const std::int64_t free = place.freeSpace(place.folder); free < bytes)
            throw noRoom(place.folder, written + bytes, written + free);
        }
        const std::int16_t* data = piece.data();
        std::vector<std::int16_t> swapped;
        // The piece cannot be changed in place, so a big-endian host swaps a copy of it instead.
        if constexpr (std::endian::native != std::endian::little) {
          swapped.assign(piece.begin(), piece.end());
          toLittleEndian(swapped);
          data = swapped.data();
        }
        if (const int error = writeAll(temporary.descriptor(), data, static_cast<std::size_t>(bytes));
            error != 0) {
          // A full disk or a full quota gets the out-of-room message; any other error gets the
          // system's text.
          if (error == ENOSPC || error == EDQUOT) throw ranOutOfRoom(place.folder, written);
          throw writeFailure(place.folder, error);
        }
        written += bytes;
      });
  // When this returns nothing, or when anything above throws, temporary goes out of scope and
  // closes its descriptor, which frees the unlinked file's space.
  if (!clipped) return std::nullopt;
  const std::int64_t frames = written / kBytesPerSample;
  // A recording that could not say how many frames it holds and gives none is not one to show.
  if (!known && frames == 0) throw unreadableSoundFile(translate("SoundFileLoader", "ни одного отсчёта не прочитано"));
  DecodedRecording decoded;
  // From here on the reader owns the descriptor, and it closes when the reader goes.
  decoded.reader = std::make_unique<TemporaryFileReader>(std::move(temporary), frames);
  decoded.frames = frames;
  decoded.clipped = *clipped;
  return decoded;
}

}  // namespace spectrum
