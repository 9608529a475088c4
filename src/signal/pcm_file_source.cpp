#include "signal/pcm_file_source.h"

#include "signal/pcm_file_reader.h"

namespace spectrum {

std::shared_ptr<const SampleSource> openPcmFileSource(const std::string& path, std::int64_t byteOffset,
                                                      std::int64_t sampleCount, std::size_t cacheBytes) {
  return std::make_shared<const BlockCachedSource>(std::make_unique<PcmFileReader>(path, byteOffset, sampleCount),
                                                   kDefaultBlockSamples, cacheBytes);
}

}  // namespace spectrum
