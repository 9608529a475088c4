#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "signal/block_cached_source.h"
#include "signal/sample_source.h"

namespace spectrum {

// The 16-bit little-endian samples of a file read in place through a cache of cacheBytes (see
// PcmFileReader and BlockCachedSource). Throws AppError when the file cannot be opened.
std::shared_ptr<const SampleSource> openPcmFileSource(const std::string& path, std::int64_t byteOffset,
                                                      std::int64_t sampleCount,
                                                      std::size_t cacheBytes = kDefaultSampleCacheBytes);

// Reads the source's first sample, so that a file changed since the source was opened throws
// FileChangedError now rather than at the first picture.
void checkSourceUnchanged(const SampleSource& source);

}  // namespace spectrum
