/*
 * Checks that BlockCachedSource, which serves sample ranges from a BlockReader through a cache
 * bounded in bytes, returns the same samples as a MemorySampleSource holding the same values. The
 * range tests read a PCM file behind a header through PcmFileReader, including ranges that start
 * before 0, end past the count or are empty. CountingReader serves blocks from memory and counts
 * the reads of each block index, so the cache tests can check eviction order, the one-block
 * minimum and that failed blocks are not kept. A last test has four threads read at once.
 */
#include "signal/block_cached_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "load_test_support.h"
#include "sample_file_support.h"
#include "signal/memory_sample_source.h"
#include "signal/pcm_file_reader.h"
#include "signal/pcm_file_source.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::randomSamples;
using testing_support::readOf;
using testing_support::TempDir;
using testing_support::writeSampleFile;

// The samples are written after this many header bytes, and the reader is given the same offset,
// so both agree on where sample 0 lies.
constexpr std::int64_t kHeaderBytes = 44;

// The ranges worth reading from a signal of count samples in blocks of block: every block edge
// (and the signal's) entered and left by one sample, whole blocks, the whole signal with margins
// outside it, and random ranges that begin before 0 and end after count as often as not.
std::vector<std::pair<std::int64_t, std::int64_t>> rangesToRead(std::int64_t count, std::int64_t block) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges{{0, count}, {-7, count + 9}, {-5, 3}, {count - 2, 6},
                                                            {count, 4}, {-10, 4},        {5, 0}};
  // Edges run one block past count, so for count 65 and block 64 the starts around 0, 64 and 128
  // are all tried.
  for (std::int64_t edge = 0; edge <= count + block; edge += block) {
    for (const std::int64_t start : {edge - 1, edge, edge + 1}) {
      for (const std::int64_t n : {std::int64_t{1}, block - 1, block, block + 1, 2 * block + 3}) ranges.emplace_back(start, n);
    }
  }
  // The seed depends on count and block, so each case reads its own ranges, and the same ones on
  // every run.
  std::mt19937 random(count * 31 + block);
  std::uniform_int_distribution<std::int64_t> start(-2 * block, count + 2 * block);
  std::uniform_int_distribution<std::int64_t> length(0, 3 * block + 1);
  for (int i = 0; i < 200; ++i) ranges.emplace_back(start(random), length(random));
  return ranges;
}

struct RangeCase {
  std::string name;
  std::int64_t count;
  std::int64_t block;
  std::size_t cacheBlocks;  // 0: less than one block asked for
};

class BlockCachedSourceRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(BlockCachedSourceRanges, FileSourceReadsWhatMemoryHolds) {
  const RangeCase& c = GetParam();
  const TempDir dir;
  const std::vector<std::int16_t> samples = randomSamples(c.count, 7);
  const std::string path = writeSampleFile(dir, "s.wav", samples, kHeaderBytes);
  const MemorySampleSource memory(samples);
  // The cache bound is in bytes: cacheBlocks blocks of 2-byte samples, so 16 blocks of 64 samples
  // come to 2048 bytes.
  const BlockCachedSource file(std::make_unique<PcmFileReader>(path, kHeaderBytes, c.count), c.block,
                               c.cacheBlocks * static_cast<std::size_t>(c.block) * sizeof(std::int16_t));

  ASSERT_EQ(file.count(), c.count);
  EXPECT_EQ(file.contiguous(), nullptr);
  for (const auto& [first, n] : rangesToRead(c.count, c.block)) {
    // ASSERT stops at the first differing range, and the streamed first and n name it.
    ASSERT_EQ(readOf(file, first, n), readOf(memory, first, n)) << "first " << first << ", n " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockCachedSourceRanges,
    testing::Values(RangeCase{"empty", 0, 64, 4}, RangeCase{"one_sample", 1, 64, 4},
                    RangeCase{"block_less_one", 63, 64, 4}, RangeCase{"one_block", 64, 64, 4},
                    RangeCase{"block_and_one", 65, 64, 4}, RangeCase{"blocks_and_tail_all_cached", 6 * 64 + 37, 64, 16},
                    RangeCase{"blocks_and_tail_one_block_cache", 6 * 64 + 37, 64, 1},
                    RangeCase{"blocks_and_tail_cache_below_a_block", 6 * 64 + 37, 64, 0},
                    RangeCase{"blocks_and_tail_two_block_cache", 6 * 64 + 37, 64, 2},
                    RangeCase{"one_sample_blocks", 50, 1, 3}, RangeCase{"odd_blocks", 1000, 37, 3},
                    RangeCase{"default_blocks_and_tail", 3 * kDefaultBlockSamples + 5, kDefaultBlockSamples, 2}),
    CaseName());

TEST(BlockCachedSourceFile, OpenedThroughTheConvenienceMatchesMemory) {
  const TempDir dir;
  const std::int64_t count = 2 * kDefaultBlockSamples + 123;
  const std::vector<std::int16_t> samples = randomSamples(count, 11);
  const auto source = openPcmFileSource(writeSampleFile(dir, "s.wav", samples, kHeaderBytes), kHeaderBytes, count);
  const MemorySampleSource memory(samples);
  ASSERT_EQ(source->count(), count);
  for (const auto& [first, n] : rangesToRead(count, kDefaultBlockSamples)) {
    ASSERT_EQ(readOf(*source, first, n), readOf(memory, first, n)) << "first " << first << ", n " << n;
  }
}

// Samples from memory, counting the reads of each block and failing on those it is told to.
class CountingReader final : public BlockReader {
 public:
  CountingReader(std::vector<std::int16_t> samples, std::int64_t block) : samples_(std::move(samples)), block_(block) {}

  std::int64_t count() const override { return static_cast<std::int64_t>(samples_.size()); }
  // The read is counted before any failure is checked, so a failed attempt counts too. first is
  // taken to be a block's first sample, as index is first / block_.
  void readBlock(std::int64_t first, std::int64_t n, std::int16_t* out) const override {
    const std::lock_guard lock(mutex_);
    const std::int64_t index = first / block_;
    ++reads_[index];
    // Rethrowing the stored exception_ptr hands the caller the exact type given to fail, such as
    // FileChangedError.
    if (failing_.count(index) != 0) std::rethrow_exception(failing_.at(index));
    copySamples(samples_.data(), count(), first, n, out);
  }

  // insert_or_assign replaces an error already set for the block, as the AppError case does after
  // the FileChangedError one.
  template <class Error>
  void fail(std::int64_t index, Error error) {
    const std::lock_guard lock(mutex_);
    failing_.insert_or_assign(index, std::make_exception_ptr(std::move(error)));
  }
  void heal() {
    const std::lock_guard lock(mutex_);
    failing_.clear();
  }
  std::map<std::int64_t, int> reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
  }

 private:
  std::vector<std::int16_t> samples_;
  std::int64_t block_;
  mutable std::mutex mutex_;
  // Mutable because the const readBlock increments it; mutex_ guards it and failing_.
  mutable std::map<std::int64_t, int> reads_;
  std::map<std::int64_t, std::exception_ptr> failing_;
};

constexpr std::int64_t kSmallBlock = 16;
// A block is 32 bytes, so bounds written in kSmallBlockBytes count whole blocks.
constexpr std::size_t kSmallBlockBytes = kSmallBlock * sizeof(std::int16_t);

struct Counted {
  // Points at the CountingReader that source owns, so it stays valid only as long as source does.
  CountingReader* reader;
  BlockCachedSource source;
  std::vector<std::int16_t> samples;

  Counted(std::int64_t count, std::size_t cacheBytes) : Counted(randomSamples(count, 3), cacheBytes) {}
  // samples is declared after reader, so values is copied into the reader before it is moved into
  // samples.
  Counted(std::vector<std::int16_t> values, std::size_t cacheBytes)
      : reader(new CountingReader(values, kSmallBlock)),
        source(std::unique_ptr<BlockReader>(reader), kSmallBlock, cacheBytes),
        samples(std::move(values)) {}

  void readBlocks(std::initializer_list<std::int64_t> indices) {
    for (const std::int64_t index : indices) readOf(source, index * kSmallBlock, kSmallBlock);
  }
};

TEST(BlockCachedSourceCache, EvictsTheLeastRecentlyUsedBlockBeyondTheBound) {
  Counted c(10 * kSmallBlock, 2 * kSmallBlockBytes);
  c.readBlocks({0, 1, 0, 2, 0, 1});  // 2 pushes out 1 (0 was used since); 1 then pushes out 2
  EXPECT_EQ(c.reader->reads(), (std::map<std::int64_t, int>{{0, 1}, {1, 2}, {2, 1}}));
  // The first sequence leaves blocks 0 and 1 kept, so of 0, 1, 2 only block 2 is read again.
  c.readBlocks({0, 1, 2});
  EXPECT_EQ(c.reader->reads(), (std::map<std::int64_t, int>{{0, 1}, {1, 2}, {2, 2}}));
}

TEST(BlockCachedSourceCache, ARangeReadsEachBlockItTouchesOnce) {
  // Twenty blocks of cache hold all eleven, so any block read a second time would show a count of
  // 2.
  Counted c(10 * kSmallBlock + 5, 20 * kSmallBlockBytes);
  readOf(c.source, kSmallBlock - 1, 3 * kSmallBlock);  // blocks 0 to 3
  readOf(c.source, -100, 20 * kSmallBlock);            // all eleven, the last short
  std::map<std::int64_t, int> once;
  for (std::int64_t index = 0; index <= 10; ++index) once[index] = 1;
  EXPECT_EQ(c.reader->reads(), once);
}

TEST(BlockCachedSourceCache, KeepsOneBlockWhenTheBoundIsSmaller) {
  // A 1-byte bound is below one 32-byte block, yet one block is kept: block 2 is read once and
  // served twice, block 3 evicts it, and the last read of 2 reads it again.
  Counted c(4 * kSmallBlock, 1);
  c.readBlocks({2, 2, 2, 3, 3, 2});
  EXPECT_EQ(c.reader->reads(), (std::map<std::int64_t, int>{{2, 2}, {3, 1}}));
}

TEST(BlockCachedSourceCache, AFailedBlockPassesTheErrorOnAndIsNotKept) {
  Counted c(6 * kSmallBlock, 6 * kSmallBlockBytes);
  c.reader->fail(3, FileChangedError("gone.wav"));
  std::vector<std::int16_t> out(3 * kSmallBlock);
  // The range covers blocks 2 to 4, and block 3's error reaches the caller with its own type.
  EXPECT_THROW(c.source.read(2 * kSmallBlock, 3 * kSmallBlock, out.data()), FileChangedError);
  c.reader->fail(3, AppError("read error"));
  EXPECT_THROW(c.source.read(3 * kSmallBlock, 1, out.data()), AppError);

  c.reader->heal();
  const std::vector<std::int16_t> expected(c.samples.begin() + 2 * kSmallBlock, c.samples.begin() + 5 * kSmallBlock);
  EXPECT_EQ(readOf(c.source, 2 * kSmallBlock, 3 * kSmallBlock), expected);
  // Block 3 counts three reads, two failed and one good, so a failed block is not kept.
  EXPECT_EQ(c.reader->reads(), (std::map<std::int64_t, int>{{2, 1}, {3, 3}, {4, 1}}));
}

TEST(BlockCachedSourceCache, KeptBlocksAreServedAfterTheReaderStartsFailing) {
  Counted c(6 * kSmallBlock, 6 * kSmallBlockBytes);
  const std::vector<std::int16_t> first = readOf(c.source, 0, 2 * kSmallBlock);
  // With blocks 0 and 1 kept, every block of the reader now fails.
  for (std::int64_t index = 0; index < 6; ++index) c.reader->fail(index, FileChangedError("x.wav"));
  EXPECT_EQ(readOf(c.source, 0, 2 * kSmallBlock), first);
  // This range needs blocks 1 and 2; block 2 was never kept, so its read fails.
  EXPECT_THROW(readOf(c.source, kSmallBlock, 2 * kSmallBlock), FileChangedError);
}

// Threads reading random ranges at once through a cache of a few blocks, so that blocks are read,
// kept, evicted and read again under each other's feet.
TEST(BlockCachedSourceConcurrency, ThreadsReadingThroughASmallCacheSeeTheFile) {
  const TempDir dir;
  constexpr std::int64_t kBlock = 256;
  // Fifty whole blocks and a short 17-sample tail, read through a cache of four blocks.
  constexpr std::int64_t kCount = 50 * kBlock + 17;
  const std::vector<std::int16_t> samples = randomSamples(kCount, 5);
  const std::string path = writeSampleFile(dir, "s.wav", samples, kHeaderBytes);
  const MemorySampleSource memory(samples);
  const BlockCachedSource file(std::make_unique<PcmFileReader>(path, kHeaderBytes, kCount), kBlock,
                               4 * kBlock * sizeof(std::int16_t));

  constexpr int kThreads = 4;
  const auto read = [&](std::int64_t first, std::int64_t n) { return readOf(file, first, n); };
  const auto expected = [&](std::int64_t first, std::int64_t n) { return readOf(memory, first, n); };
  // Each of the four threads must see no mismatch against memory.
  EXPECT_EQ(testing_support::mismatchesOfParallelReads(kThreads, 300, {-kBlock, kCount, 3 * kBlock}, read, expected),
            std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace spectrum
