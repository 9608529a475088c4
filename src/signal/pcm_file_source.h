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

}  // namespace spectrum
