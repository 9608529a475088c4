/*
 * Puts a PcmFileReader under a BlockCachedSource with the default block size, and offers a
 * one-sample read that makes the reader's file check run whenever that block has to be read.
 */
#include "signal/pcm_file_source.h"

#include "signal/pcm_file_reader.h"

namespace spectrum {

std::shared_ptr<const SampleSource> openPcmFileSource(const std::string& path, std::int64_t byteOffset,
                                                      std::int64_t sampleCount, std::size_t cacheBytes) {
  return std::make_shared<const BlockCachedSource>(std::make_unique<PcmFileReader>(path, byteOffset, sampleCount),
                                                   kDefaultBlockSamples, cacheBytes);
}

void checkSourceUnchanged(const SampleSource& source) {
  std::int16_t first = 0;
  source.read(0, 1, &first);
}

}  // namespace spectrum
