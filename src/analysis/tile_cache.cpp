#include "analysis/tile_cache.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace spectrum {

namespace {

constexpr std::size_t kDefaultCacheMegabytes = 256;
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

}  // namespace

std::size_t tileBytes(const Tile& tile) {
  const std::size_t mappedRoom = tile.magnitudes.empty() ? 0 : tile.pixels.byteCount();
  return tile.pixels.byteCount() + tile.magnitudes.size() * sizeof(float) + mappedRoom + sizeof(Tile);
}

std::shared_ptr<const GreyImage> Tile::levelsFor(const LevelTable& table, const std::shared_ptr<const Tile>& self) const {
  if (table.mapping().isIdentity()) return {self, &pixels};
  const std::lock_guard lock(mappedMutex_);
  if (mapped_ && mappedMapping_.sameLevels(table.mapping())) return mapped_;
  // The former look's levels are written over when no reader holds them any more.
  std::shared_ptr<GreyImage> levels = mapped_.use_count() == 1 ? std::move(mapped_) : nullptr;
  if (!levels) levels = std::make_shared<GreyImage>(pixels.width(), pixels.height());
  if (magnitudes.size() == levels->byteCount()) {
    const std::int32_t columns = std::min(framedColumns, pixels.width());
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
      table.apply(magnitudes.data() + static_cast<std::size_t>(y) * pixels.width(), levels->row(y), columns);
    }
  }
  mapped_ = std::move(levels);
  mappedMapping_ = table.mapping();
  return mapped_;
}

std::size_t defaultTileCacheBytes() {
  if (const char* text = std::getenv("SPECTRUM_CACHE_MB"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const unsigned long long megabytes = std::strtoull(text, &end, 10);
    // Anything that is not a plain positive number of MiB keeps the default.
    if (*end == '\0' && megabytes >= 1 && megabytes <= (std::size_t{1} << 24)) {
      return static_cast<std::size_t>(megabytes) * kMegabyte;
    }
  }
  return kDefaultCacheMegabytes * kMegabyte;
}

std::size_t TileCache::KeyHash::operator()(const TileKey& key) const noexcept {
  std::size_t hash = std::hash<std::uint64_t>{}(key.generation);
  const auto mix = [&hash](std::uint64_t value) { hash ^= std::hash<std::uint64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  mix(static_cast<std::uint64_t>(key.fftSize));
  mix(static_cast<std::uint64_t>(key.shiftDivisor));
  mix(static_cast<std::uint64_t>(key.firstColumn));
  mix(static_cast<std::uint64_t>(key.window));
  return hash;
}

TileCache::TileCache(std::size_t byteBound) : byteBound_(byteBound) {}

std::shared_ptr<const Tile> TileCache::find(const TileKey& key) {
  const std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->tile;
}

void TileCache::insert(const TileKey& key, std::shared_ptr<const Tile> tile) {
  if (!tile) return;
  const std::size_t bytes = tileBytes(*tile);
  if (bytes > byteBound_) return;
  const std::lock_guard lock(mutex_);
  if (const auto found = index_.find(key); found != index_.end()) {
    bytes_ -= found->second->bytes;
    entries_.erase(found->second);
    index_.erase(found);
  }
  evictDownTo(byteBound_ - bytes);
  entries_.push_front({key, std::move(tile), bytes});
  index_.emplace(key, entries_.begin());
  bytes_ += bytes;
}

void TileCache::clear() {
  const std::lock_guard lock(mutex_);
  evictDownTo(0);
}

void TileCache::evictDownTo(std::size_t bytes) {
  while (bytes_ > bytes && !entries_.empty()) {
    bytes_ -= entries_.back().bytes;
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
}

std::size_t TileCache::bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

std::size_t TileCache::tileCount() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace spectrum
