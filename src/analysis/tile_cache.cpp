/*
 * Sizes, maps and keys the tiles of the spectrogram cache. tileBytes charges a tile for its
 * levels, its float magnitudes and room for one remapped image. Tile::levelsFor hands out a tile's
 * levels under a level table; under a mutex it builds the remapped image from the magnitudes on
 * demand and widens the range of mapped columns. TileKeyHash combines a key's fields, and
 * TileCache::insert charges each tile its tileBytes in the LRU cache. defaultTileCacheBytes reads
 * the cache bound from the environment.
 */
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
  // Room for a remapped image is counted only for tiles with magnitudes. A 64 x 2048 tile with
  // magnitudes costs 131072 + 524288 + 131072 bytes, plus sizeof(Tile).
  const std::size_t mappedRoom = tile.magnitudes.empty() ? 0 : tile.pixels.byteCount();
  return tile.pixels.byteCount() + tile.magnitudes.size() * sizeof(float) + mappedRoom + sizeof(Tile);
}

std::shared_ptr<const GreyImage> Tile::levelsFor(const LevelTable& table, const std::shared_ptr<const Tile>& self,
                                                 std::int32_t firstColumn, std::int32_t endColumn) const {
  // The identity mapping needs no copy. The returned pointer shares ownership with self while
  // pointing at pixels, so holding it keeps the tile alive.
  if (table.mapping().isIdentity()) return {self, &pixels};
  const std::int32_t first = std::clamp(firstColumn, 0, pixels.width());
  // end is clamped to at least first, so a reversed range maps nothing.
  const std::int32_t end = std::clamp(endColumn, first, pixels.width());
  const std::lock_guard lock(mappedMutex_);
  if (mapped_ && mappedMapping_.sameLevels(table.mapping())) {
    // Readers may hold the image: the columns added here (with any gap up to those made before)
    // are ones none of them reads.
    if (first < mappedFirst_) mapColumns(table, *mapped_, first, mappedFirst_);
    if (end > mappedEnd_) mapColumns(table, *mapped_, mappedEnd_, end);
    mappedFirst_ = std::min(mappedFirst_, first);
    mappedEnd_ = std::max(mappedEnd_, end);
    return mapped_;
  }
  // The former look's levels are written over when no reader holds them any more.
  std::shared_ptr<GreyImage> levels = mapped_.use_count() == 1 ? std::move(mapped_) : nullptr;
  // A use count of 1 means only this tile holds the old image. Otherwise a new image of the tile's
  // size is made.
  if (!levels) levels = std::make_shared<GreyImage>(pixels.width(), pixels.height());
  mapColumns(table, *levels, first, end);
  mapped_ = std::move(levels);
  mappedMapping_ = table.mapping();
  mappedFirst_ = first;
  mappedEnd_ = end;
  return mapped_;
}

void Tile::mapColumns(const LevelTable& table, GreyImage& levels, std::int32_t first, std::int32_t end) const {
  // Without magnitudes matching the image's size, the levels are left as they were made.
  if (magnitudes.size() != levels.byteCount()) return;
  // Only framed columns are mapped; later columns keep the image's initial levels.
  const std::int32_t framedEnd = std::min({end, framedColumns, pixels.width()});
  if (framedEnd <= first) return;
  for (std::int32_t y = 0; y < pixels.height(); ++y) {
    table.apply(magnitudes.data() + static_cast<std::size_t>(y) * pixels.width() + first, levels.row(y) + first,
                framedEnd - first);
  }
}

std::size_t defaultTileCacheBytes() {
  if (const char* text = std::getenv("SPECTRUM_CACHE_MB"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const unsigned long long megabytes = std::strtoull(text, &end, 10);
    // Anything that is not a plain positive number of MiB keeps the default.
    if (*end == '\0' && megabytes >= 1 && megabytes <= (std::size_t{1} << 24)) {
      // SPECTRUM_CACHE_MB=512 gives 512 MiB, which is 536870912 bytes.
      return static_cast<std::size_t>(megabytes) * kMegabyte;
    }
  }
  return kDefaultCacheMegabytes * kMegabyte;
}

std::size_t TileKeyHash::operator()(const TileKey& key) const noexcept {
  // The hash starts from the generation and folds in each other field in turn. Each step shifts
  // the running hash into the mix, so the order of the fields matters.
  std::size_t hash = std::hash<std::uint64_t>{}(key.generation);
  const auto mix = [&hash](std::uint64_t value) { hash ^= std::hash<std::uint64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  mix(static_cast<std::uint64_t>(key.fftSize));
  mix(static_cast<std::uint64_t>(key.shiftDivisor));
  mix(static_cast<std::uint64_t>(key.firstColumn));
  mix(static_cast<std::uint64_t>(key.window));
  return hash;
}

void TileCache::insert(const TileKey& key, std::shared_ptr<const Tile> tile) {
  if (!tile) return;
  // The size is measured before the pointer moves into the cache; a null tile is never stored.
  const std::size_t bytes = tileBytes(*tile);
  tiles_.insert(key, std::move(tile), bytes);
}

}  // namespace spectrum
