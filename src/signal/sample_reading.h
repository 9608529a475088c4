#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/dialogs.h"
#include "signal/read_only_file.h"

namespace spectrum {

struct SampleRead {
  std::vector<std::int16_t> samples;  // in the machine's byte order
  std::size_t bytesRead = 0;          // fewer than 2 * samples.size() when the file ended first
};

// Reads count signed 16-bit little-endian samples from file, starting at byte offset, into a new
// buffer, in pieces: progress is given the bytes read so far, and a stop it asks for ends the read
// (giving nothing). Samples past the file's end stay 0, and a half sample keeps its low byte.
// Throws std::bad_alloc when the buffer cannot be allocated and std::system_error for a read error.
std::optional<SampleRead> readSamples(const ReadOnlyFile& file, std::int64_t offset, std::int64_t count,
                                      TaskProgress& progress);

}  // namespace spectrum
