#include "signal/sample_reading.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>

namespace spectrum {

namespace {

// Small enough that progress moves and a cancel is heard at once, large enough that the calls
// cost nothing next to the copying.
constexpr std::size_t kPieceBytes = std::size_t{16} << 20;

// A multi-gigabyte buffer faults in page by page; asking for huge pages first makes that a
// five-hundredth of the faults. Only advice: the buffer works the same without it.
void adviseHugePages(void* data, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

std::optional<SampleRead> readSamples(const ReadOnlyFile& file, std::int64_t offset, std::int64_t count,
                                      TaskProgress& progress) {
  SampleRead read;
  const std::size_t byteCount = static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) * sizeof(std::int16_t);
  read.samples.reserve(byteCount / sizeof(std::int16_t));
  adviseHugePages(read.samples.data(), byteCount);
  read.samples.resize(byteCount / sizeof(std::int16_t));

  auto* const bytes = reinterpret_cast<unsigned char*>(read.samples.data());
  while (read.bytesRead < byteCount) {
    if (progress.stopRequested()) return std::nullopt;
    const std::size_t piece = std::min(kPieceBytes, byteCount - read.bytesRead);
    const std::size_t got = file.readAt(offset + static_cast<std::int64_t>(read.bytesRead), bytes + read.bytesRead, piece);
    read.bytesRead += got;
    progress.report(static_cast<std::int64_t>(read.bytesRead), static_cast<std::int64_t>(byteCount));
    if (got < piece) break;  // the file ended
  }
  if (progress.stopRequested()) return std::nullopt;

  if constexpr (std::endian::native == std::endian::big) {
    for (std::int16_t& sample : read.samples) {
      const auto bits = static_cast<std::uint16_t>(sample);
      sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 8 | bits << 8));
    }
  }
  return read;
}

}  // namespace spectrum
