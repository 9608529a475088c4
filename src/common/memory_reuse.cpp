/*
 * Sets the C library allocator's mapping and trimming thresholds so that freed heap memory stays
 * with the process.
 */
#include "common/memory_reuse.h"

#include <malloc.h>

namespace spectrum {

void keepFreedMemoryForReuse() {
  constexpr int kMappedBlock = 256 << 20;
  constexpr int kKeptFree = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kMappedBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
}

}  // namespace spectrum
