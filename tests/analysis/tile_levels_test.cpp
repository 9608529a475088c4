#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/level_mapping.h"
#include "analysis/tile_cache.h"

namespace spectrum {
namespace {

// A tile of random magnitudes, its last columns without a frame.
std::shared_ptr<const Tile> randomTile() {
  auto tile = std::make_shared<Tile>();
  tile->pixels = GreyImage(100, 7);
  tile->magnitudes.resize(tile->pixels.byteCount());
  tile->framedColumns = 96;
  std::mt19937 generator(4);
  std::uniform_real_distribution<float> magnitude(0.0f, 3000.0f);
  for (float& m : tile->magnitudes) m = magnitude(generator);
  return tile;
}

struct ReadsCase {
  std::string name;
  std::vector<std::pair<std::int32_t, std::int32_t>> reads;  // column ranges, in the order read
};

class TileLevels : public testing::TestWithParam<ReadsCase> {};

// Levels made a few columns at a time, in any order, end as those of the whole tile: each read's
// columns are right when it returns, and no column is left out between two reads.
TEST_P(TileLevels, ColumnsMadeInPiecesEqualTheWholeTilesLevels) {
  const std::shared_ptr<const Tile> tile = randomTile();
  const LevelTable table({LevelScale::kDecibel, 1, -80});
  const LevelTable other({LevelScale::kLinear, 4, -100});
  const auto expectedAt = [&](std::int32_t x, std::int32_t y) {
    return x < tile->framedColumns ? table.level(tile->magnitudes[static_cast<std::size_t>(y * 100 + x)])
                                   : GreyImage::kWhite;
  };
  tile->levelsFor(other, tile);  // another look's levels first, to be written over
  std::shared_ptr<const GreyImage> levels;
  for (const auto& [first, end] : GetParam().reads) {
    levels = tile->levelsFor(table, tile, first, end);
    for (std::int32_t y = 0; y < 7; ++y) {
      for (std::int32_t x = first; x < std::min(end, 100); ++x) ASSERT_EQ(levels->pixel(x, y), expectedAt(x, y)) << x;
    }
  }
  // The union of the reads and anything between them.
  std::int32_t low = 100;
  std::int32_t high = 0;
  for (const auto& [first, end] : GetParam().reads) {
    low = std::min(low, first);
    high = std::max(high, std::min(end, 100));
  }
  const std::shared_ptr<const GreyImage> again = tile->levelsFor(table, tile, low, high);
  EXPECT_EQ(again, levels) << "made again instead of kept";
  for (std::int32_t y = 0; y < 7; ++y) {
    for (std::int32_t x = low; x < high; ++x) ASSERT_EQ(again->pixel(x, y), expectedAt(x, y)) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TileLevels,
                         testing::Values(ReadsCase{"Whole", {{0, 100}}}, ReadsCase{"MiddleThenEnds", {{30, 60}, {0, 10}, {90, 100}}},
                                         ReadsCase{"DisjointRightOfTheFirst", {{0, 5}, {70, 80}}},
                                         ReadsCase{"DisjointLeftOfTheFirst", {{80, 99}, {3, 9}}},
                                         ReadsCase{"PastTheEnd", {{50, 1000}, {0, 1}}}),
                         [](const testing::TestParamInfo<ReadsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spectrum
