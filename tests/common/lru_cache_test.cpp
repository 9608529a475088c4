#include "common/lru_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace spectrum {
namespace {

struct Step {
  char action;  // 'i' insert key with bytes, 'f' find key
  int key;
  std::size_t bytes;
};

struct LruCase {
  std::string name;
  std::size_t bound;
  std::vector<Step> steps;
  std::vector<int> kept;  // keys held at the end
  std::size_t bytes;
};

class LruEviction : public testing::TestWithParam<LruCase> {};

// The bytes held never pass the bound, the least recently used (inserted or found) go first, and
// a value larger than the whole bound is not kept.
TEST_P(LruEviction, KeepsTheMostRecentlyUsedWithinTheBound) {
  const LruCase& c = GetParam();
  LruCache<int, std::shared_ptr<const int>> cache(c.bound);
  for (const Step& step : c.steps) {
    if (step.action == 'i') {
      cache.insert(step.key, std::make_shared<const int>(step.key), step.bytes);
    } else {
      cache.find(step.key);
    }
    ASSERT_LE(cache.bytes(), c.bound);
  }
  std::vector<int> kept;
  for (int key = 0; key < 10; ++key) {
    if (const std::shared_ptr<const int> value = cache.find(key)) {
      EXPECT_EQ(*value, key);
      kept.push_back(key);
    }
  }
  EXPECT_EQ(kept, c.kept);
  EXPECT_EQ(cache.bytes(), c.bytes);
  EXPECT_EQ(cache.count(), c.kept.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LruEviction,
    testing::Values(LruCase{"OldestGoesFirst", 30, {{'i', 1, 10}, {'i', 2, 10}, {'i', 3, 10}, {'i', 4, 10}}, {2, 3, 4}, 30},
                    LruCase{"FoundIsKept", 30, {{'i', 1, 10}, {'i', 2, 10}, {'i', 3, 10}, {'f', 1, 0}, {'i', 4, 10}}, {1, 3, 4}, 30},
                    LruCase{"LargeValueMakesRoom", 30, {{'i', 1, 10}, {'i', 2, 10}, {'i', 3, 10}, {'i', 4, 25}}, {4}, 25},
                    LruCase{"TooLargeIsNotKept", 30, {{'i', 1, 10}, {'i', 2, 31}}, {1}, 10},
                    LruCase{"SameKeyReplaced", 30, {{'i', 1, 10}, {'i', 2, 10}, {'i', 1, 20}}, {1, 2}, 30}),
    [](const testing::TestParamInfo<LruCase>& info) { return info.param.name; });

// A value evicted while a reader holds it lives on with the reader.
TEST(LruCache, EvictedValueLivesWithItsReader) {
  LruCache<int, std::shared_ptr<const std::string>> cache(1);
  cache.insert(1, std::make_shared<const std::string>("held"), 1);
  const std::shared_ptr<const std::string> held = cache.find(1);
  cache.clear();
  EXPECT_EQ(cache.find(1), nullptr);
  EXPECT_EQ(*held, "held");
}

}  // namespace
}  // namespace spectrum
