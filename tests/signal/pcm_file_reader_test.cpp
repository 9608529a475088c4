/*
 * Tests PcmFileReader, which serves 16-bit little-endian samples stored after a header of a given
 * size, both through readBlock directly and wrapped in BlockCachedSource. The source caches blocks
 * and answers reads before index 0 or past the declared count with zeros. The cases cover a sparse
 * file longer than 2^31 samples, data that ends before or after the declared count, a header
 * longer than the file, a FIFO and a missing file. They also cover files changed after opening:
 * the next uncached read throws FileChangedError, while blocks already cached still read as they
 * were.
 */
#include "signal/pcm_file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "load_test_support.h"
#include "sample_file_support.h"
#include "signal/block_cached_source.h"
#include "signal/sample_source.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::errorOf;
using testing_support::randomSamples;
using testing_support::readOf;
using testing_support::sampleFileBytes;
using testing_support::TempDir;
using testing_support::writeSampleFile;

// Byte offset of the first sample in every file these tests build; each test hands it to the
// reader's constructor.
constexpr std::int64_t kHeaderBytes = 44;

// Filling with 0x7E7E first makes any slot that readBlock leaves unwritten show up as that value,
// instead of as a zero that would pass the zero-fill checks.
std::vector<std::int16_t> blockOf(const BlockReader& reader, std::int64_t first, std::int64_t n) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(n), std::int16_t{0x7E7E});
  reader.readBlock(first, n, out.data());
  return out;
}

// Owns a descriptor opened for writing, for changing a file in place.
struct WritableFile {
  // Opened without O_CREAT, so the file must already exist; a failed open throws instead of
  // leaving a negative descriptor to use.
  explicit WritableFile(const std::string& path) : descriptor(::open(path.c_str(), O_WRONLY | O_CLOEXEC)) {
    if (descriptor < 0) throw std::runtime_error("cannot open " + path);
  }
  ~WritableFile() { ::close(descriptor); }
  // Writes value little-endian at a byte offset; for example -2 becomes bits 0xFFFE and bytes FE
  // FF. pwrite leaves the descriptor's file position untouched.
  void writeSample(std::int64_t offset, std::int16_t value) const {
    const auto bits = static_cast<std::uint16_t>(value);
    const unsigned char bytes[2] = {static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>(bits >> 8)};
    if (::pwrite(descriptor, bytes, 2, static_cast<off_t>(offset)) != 2) throw std::runtime_error("pwrite failed");
  }
  // UTIME_OMIT keeps the access time; only the modification time is set.
  void setModified(const timespec& when) const {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    if (::futimens(descriptor, times) != 0) throw std::runtime_error("futimens failed");
  }
  int descriptor;
};

// st_mtim keeps nanoseconds, so a time read here can later be put back exactly by setModified.
timespec modifiedOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("stat failed");
  return status.st_mtim;
}

// A fixed moment unlike any a file written by the test has.
constexpr timespec kLongAgo{1'000'000'000, 123};

// --- a recording longer than 2^31 samples -----------------------------------------------------

TEST(PcmFileReaderLong, ReadsBothEndsAndAcrossTwoToThe31Samples) {
  const TempDir dir;
  const std::string path = dir.path("long.wav");
  constexpr std::int64_t kTwo31 = std::int64_t{1} << 31;
  // 2^31 + 1000 = 2147484648 samples, so the file is 44 + 4294969296 bytes, past 4 GiB, and its
  // indices overflow a 32-bit int.
  constexpr std::int64_t kCount = kTwo31 + 1000;
  {
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    // ftruncate makes a sparse file whose bytes all read as zero; where the file system refuses
    // that size, the test is skipped.
    const bool sized = ::ftruncate(made, static_cast<off_t>(kHeaderBytes + 2 * kCount)) == 0;
    ::close(made);
    if (!sized) GTEST_SKIP() << "the file system keeps no sparse file of " << 2 * kCount << " bytes";
  }
  // Values at both ends and on either side of 2^31, including both int16 extremes; every other
  // sample stays zero.
  const std::vector<std::pair<std::int64_t, std::int16_t>> known{
      {0, 1001},          {1, -1002},         {kTwo31 - 2, 2001}, {kTwo31 - 1, -2002},
      {kTwo31, 2003},     {kTwo31 + 1, -32768}, {kCount - 2, 32767}, {kCount - 1, -3001}};
  {
    const WritableFile file(path);
    // Sample i lies at byte 44 + 2*i.
    for (const auto& [index, value] : known) file.writeSample(kHeaderBytes + 2 * index, value);
  }

  auto reader = std::make_unique<PcmFileReader>(path, kHeaderBytes, kCount);
  EXPECT_EQ(blockOf(*reader, kTwo31 - 2, 4), (std::vector<std::int16_t>{2001, -2002, 2003, -32768}));
  EXPECT_EQ(blockOf(*reader, kCount - 3, 3), (std::vector<std::int16_t>{0, 32767, -3001}));

  const BlockCachedSource source(std::move(reader));
  ASSERT_EQ(source.count(), kCount);
  // A read starting at -2 yields zeros for indices -2 and -1 before the file's first two samples.
  EXPECT_EQ(readOf(source, -2, 5), (std::vector<std::int16_t>{0, 0, 1001, -1002, 0}));
  EXPECT_EQ(readOf(source, kTwo31 - 3, 6), (std::vector<std::int16_t>{0, 2001, -2002, 2003, -32768, 0}));
  EXPECT_EQ(readOf(source, kCount - 3, 6), (std::vector<std::int16_t>{0, 32767, -3001, 0, 0, 0}));

  // Blocks of 1000 samples: one of them straddles 2^31.
  const BlockCachedSource odd(std::make_unique<PcmFileReader>(path, kHeaderBytes, kCount), 1000, 4000);
  // With 1000-sample blocks, index 2^31 - 2 = 2147483646 falls in the block that starts at
  // 2147483000, which also holds 2^31 + 1.
  EXPECT_EQ(readOf(odd, kTwo31 - 2, 4), (std::vector<std::int16_t>{2001, -2002, 2003, -32768}));
  // The last block starts at 2147484000 and holds only 648 samples; the third value asked for lies
  // past the count and reads as 0.
  EXPECT_EQ(readOf(odd, kCount - 2, 3), (std::vector<std::int16_t>{32767, -3001, 0}));
}

// --- where the data ends -------------------------------------------------------------------------

struct EndCase {
  std::string name;
  std::vector<std::uint8_t> data;  // after the header
  // Count given to the reader, which may be more or fewer samples than the data holds.
  std::int64_t declared;
  std::vector<std::int16_t> samples;  // the declared ones
};

class PcmFileReaderEnd : public testing::TestWithParam<EndCase> {};

TEST_P(PcmFileReaderEnd, DeclaredSamplesPastTheDataReadAsZero) {
  const EndCase& c = GetParam();
  const TempDir dir;
  // Header bytes are 0x55, so a header byte misread as sample data would show as 0x5555 rather
  // than 0.
  std::vector<std::uint8_t> bytes(kHeaderBytes, 0x55);
  for (const std::uint8_t byte : c.data) bytes.push_back(byte);
  const std::string path = dir.write("cut.wav", bytes);

  auto reader = std::make_unique<PcmFileReader>(path, kHeaderBytes, c.declared);
  ASSERT_EQ(reader->count(), c.declared);
  // With nothing declared, only the cached source's margins are checked.
  if (c.declared > 0) {
    EXPECT_EQ(blockOf(*reader, 0, c.declared), c.samples);
  }
  // Blocks of two samples, so that the end of the data falls inside a block or on its edge.
  const BlockCachedSource source(std::move(reader), 2, 4);
  // Expected read from -2: two leading zeros, the declared samples, then three zeros past the end.
  std::vector<std::int16_t> withMargins{0, 0};
  withMargins.insert(withMargins.end(), c.samples.begin(), c.samples.end());
  withMargins.insert(withMargins.end(), {0, 0, 0});
  EXPECT_EQ(readOf(source, -2, c.declared + 5), withMargins);
}

// A lone trailing byte becomes the low byte of a zero-extended sample: 0xFF reads as 255 and 0x80
// as 128, never negative. Data beyond the declared count is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, PcmFileReaderEnd,
    testing::Values(EndCase{"all_there", {0x01, 0x00, 0x00, 0x80, 0xFF, 0x7F}, 3, {1, -32768, 32767}},
                    EndCase{"declared_past_the_end", {1, 0, 2, 0, 3, 0}, 6, {1, 2, 3, 0, 0, 0}},
                    EndCase{"half_sample_keeps_its_low_byte", {1, 0, 0x34, 0x12, 0xFF}, 4, {1, 0x1234, 0xFF, 0}},
                    EndCase{"half_of_a_negative_sample", {0xFE, 0xFF, 0x80}, 2, {-2, 0x80}},
                    EndCase{"nothing_after_the_header", {}, 3, {0, 0, 0}},
                    EndCase{"more_data_than_declared", {1, 0, 2, 0, 3, 0, 4, 0}, 2, {1, 2}},
                    EndCase{"nothing_declared", {1, 0, 2, 0}, 0, {}}),
    CaseName());

TEST(PcmFileReaderShortFile, HeaderLongerThanTheFileReadsAsZero) {
  const TempDir dir;
  const std::string path = dir.write("short.wav", std::vector<std::uint8_t>(10, 0x55));
  // The 44-byte header runs past the 10-byte file, so every sample lies past the data and reads as
  // zero.
  const PcmFileReader reader(path, kHeaderBytes, 3);
  EXPECT_EQ(blockOf(reader, 0, 3), (std::vector<std::int16_t>{0, 0, 0}));
}

TEST(PcmFileReaderOpen, AFifoReadsAsZerosWithoutWaiting) {
  const TempDir dir;
  const std::string path = dir.path("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // A FIFO with no writer gives no data; the test would hang if the reader waited for some.
  const PcmFileReader reader(path, 0, 4);
  EXPECT_EQ(blockOf(reader, 0, 4), (std::vector<std::int16_t>{0, 0, 0, 0}));
}

TEST(PcmFileReaderOpen, AMissingFileIsAnError) {
  const TempDir dir;
  const std::string path = dir.path("missing.wav");
  // The constructor throws an AppError whose text is a fixed phrase, the path, and the system's
  // error text for the failed open.
  EXPECT_EQ(errorOf([&] { PcmFileReader(path, 0, 4); }),
            "Не удалось открыть файл " + path + ": No such file or directory");
}

// --- a file changed while open -------------------------------------------------------------------

constexpr std::int64_t kBlock = 64;
// Eight blocks of 64 samples each: the file's whole data.
constexpr std::int64_t kBlocks = 8;

struct ChangeCase {
  std::string name;
  // Changes the file at path; dir is where a replacement may be made.
  std::function<void(const std::string& path, const TempDir& dir)> change;
};

class PcmFileChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(PcmFileChange, TheNextReadOfTheFileFailsWhatWasReadStays) {
  const TempDir dir;
  const std::vector<std::int16_t> samples = randomSamples(kBlocks * kBlock, 13);
  // Writes the test file; the comment below explains why its modification time is then set to
  // kLongAgo.
  const std::string path = writeSampleFile(dir, "open.wav", samples, kHeaderBytes);
  // The file's time as written may equal the time of a change made within the same clock tick; an
  // old time makes every change of contents show.
  WritableFile(path).setModified(kLongAgo);

  auto reader = std::make_unique<PcmFileReader>(path, kHeaderBytes, kBlocks * kBlock);
  // Kept so the reader can be called without the cache; the source owns it after the move, so it
  // stays valid only while source lives.
  const PcmFileReader* const direct = reader.get();
  const BlockCachedSource source(std::move(reader), kBlock, kBlocks * kBlock * sizeof(std::int16_t));
  const std::vector<std::int16_t> firstBlock(samples.begin(), samples.begin() + kBlock);
  // Caches block 0 before the change.
  ASSERT_EQ(readOf(source, 0, kBlock), firstBlock);

  GetParam().change(path, dir);

  const std::string message = "Файл изменился на диске: " + path;
  EXPECT_EQ(readOf(source, 0, kBlock), firstBlock);  // kept before the change
  try {
    // Block 5 was never read, so this read must go to the changed file.
    readOf(source, 5 * kBlock, kBlock);
    ADD_FAILURE() << "an uncached block read without an error";
  } catch (const FileChangedError& error) {
    EXPECT_EQ(error.what(), message);
  }
  // The bare reader fails at any offset, block 0 included, even though the source still serves
  // that block from its cache.
  EXPECT_EQ(errorOf([&] { blockOf(*direct, 0, kBlock); }), message);
  EXPECT_EQ(errorOf([&] { blockOf(*direct, 7 * kBlock, kBlock); }), message);
}

void truncateTo(const std::string& path, std::int64_t bytes) {
  if (::truncate(path.c_str(), static_cast<off_t>(bytes)) != 0) throw std::runtime_error("truncate failed");
}

// A file of the same size and time as path put in its place.
void replaceKeepingSizeAndTime(const std::string& path, const TempDir& dir) {
  // Different samples under a different name, given path's modification time, then renamed over
  // path. Size and time then match while the contents differ.
  const std::string other =
      writeSampleFile(dir, "other.wav", randomSamples(kBlocks * kBlock, 14), kHeaderBytes);
  WritableFile(other).setModified(modifiedOf(path));
  if (std::rename(other.c_str(), path.c_str()) != 0) throw std::runtime_error("rename failed");
}

// "truncated" cuts the file to three blocks, so block 5 lies past the new end. The "time_put_back"
// cases change the size by one sample and restore the time. "rewritten_in_place" changes block 5
// and sets a time 7 s after kLongAgo, keeping the size.
INSTANTIATE_TEST_SUITE_P(
    Table, PcmFileChange,
    testing::Values(
        ChangeCase{"truncated", [](const std::string& path, const TempDir&) { truncateTo(path, kHeaderBytes + 3 * kBlock); }},
        ChangeCase{"truncated_time_put_back",
                   [](const std::string& path, const TempDir&) {
                     const timespec before = modifiedOf(path);
                     truncateTo(path, kHeaderBytes + 2 * kBlocks * kBlock - 2);
                     WritableFile(path).setModified(before);
                   }},
        ChangeCase{"grown_time_put_back",
                   [](const std::string& path, const TempDir&) {
                     const timespec before = modifiedOf(path);
                     truncateTo(path, kHeaderBytes + 2 * kBlocks * kBlock + 2);
                     WritableFile(path).setModified(before);
                   }},
        ChangeCase{"rewritten_in_place",
                   [](const std::string& path, const TempDir&) {
                     const WritableFile file(path);
                     file.writeSample(kHeaderBytes + 2 * 5 * kBlock, 12345);
                     file.setModified({kLongAgo.tv_sec + 7, 0});
                   }},
        ChangeCase{"replaced_by_rename", replaceKeepingSizeAndTime},
        ChangeCase{"deleted",
                   [](const std::string& path, const TempDir&) {
                     if (::unlink(path.c_str()) != 0) throw std::runtime_error("unlink failed");
                   }}),
    CaseName());

TEST(PcmFileUnchanged, ReadsWhateverTheOrder) {
  const TempDir dir;
  const std::vector<std::int16_t> samples = randomSamples(kBlocks * kBlock, 15);
  const std::string path = writeSampleFile(dir, "open.wav", samples, kHeaderBytes);
  const PcmFileReader reader(path, kHeaderBytes, kBlocks * kBlock);
  // Out of order and with block 3 read twice: an unchanged file must never be reported as changed.
  for (const std::int64_t index : {7, 0, 3, 3, 6}) {
    const std::vector<std::int16_t> expected(samples.begin() + index * kBlock, samples.begin() + (index + 1) * kBlock);
    EXPECT_EQ(blockOf(reader, index * kBlock, kBlock), expected) << "block " << index;
  }
}

}  // namespace
}  // namespace spectrum
