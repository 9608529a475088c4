// Recordings that cannot be read in place, decoded once to a temporary file: the samples equal the
// loader's full read, the file is never seen in its folder, and a cancel, a full disk or a
// folder that takes no file end the decode with nothing left behind.
#include "signal/temporary_decode.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sample_file_support.h"
#include "sound_fixtures.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

using testing_support::errorOf;
using testing_support::FullRead;
using testing_support::loaderFullRead;
using testing_support::TempDir;
using testing_support::toneAndNoise;
using testing_support::writeSoundFile;

// Runs to the end, or asks to stop once it has been told of stopAfter pieces; calls onReport on
// every report.
struct Progress : TaskProgress {
  // Counts every report() call; stopRequested compares this count with stopAfter, so stopAfter = 1
  // asks to stop as soon as the first report has arrived.
  int reports = 0;
  // -1 means never stop; 0 would ask to stop before any report.
  int stopAfter = -1;
  // The latest done and total are kept so a test can check that the final report covers every
  // decoded frame out of the header's frame count.
  std::int64_t lastDone = 0;
  std::int64_t lastTotal = 0;
  // The decode test sets this to check, at each report, that the temporary folder still lists
  // nothing.
  std::function<void()> onReport;
  void report(std::int64_t done, std::int64_t total) override {
    ++reports;
    lastDone = done;
    lastTotal = total;
    if (onReport) onReport();
  }
  bool stopRequested() const override { return stopAfter >= 0 && reports >= stopAfter; }
};

// Lists only the folder's direct entries, in the iterator's unspecified order; the tests compare
// the result only with an empty list, so the order never matters. A folder that does not exist
// makes std::filesystem::directory_iterator throw.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// A folder of its own small file system (tmpfs), unmounted at the end; where mounting is not
// allowed, mounted() is false.
class TinyFolder {
 public:
  // The size text goes straight into the tmpfs "size=" option, as in "1m" or "64k". Mounting
  // usually needs administrator rights; if it fails, the directory stays as an ordinary empty
  // folder and mounted_ stays false.
  TinyFolder(const TempDir& dir, const std::string& size) : path_(dir.path("tiny")) {
    std::filesystem::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  // Unmounts only what this object mounted. Each test declares it after its TempDir, so it is
  // destroyed first and the mount is gone before the TempDir is destroyed.
  ~TinyFolder() {
    if (mounted_) ::umount(path_.c_str());
  }
  // Without copies, one mount cannot be unmounted twice.
  TinyFolder(const TinyFolder&) = delete;
  TinyFolder& operator=(const TinyFolder&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Reads the number that follows the key in the loader's report; std::stoll stops at the first
// character that is not a digit, so "…=12\r" gives 12. A report without the key counts as 0
// clipped samples.
std::int64_t clippedInReport(const std::string& report) {
  const std::string key = "Ограничено отсчётов=";
  const std::size_t at = report.find(key);
  return at == std::string::npos ? 0 : std::stoll(report.substr(at + key.size()));
}

// --- The decoded samples -------------------------------------------------------------------------

struct DecodeCase {
  const char* name;
  const char* file;
  int format;
  int channels;
  int item;     // the answer to the loader's channel question; the mean is the last item
  double peak;  // above 1: the decoder gives values beyond full scale
  // Only the Opus case overrides this, with 48000.
  int rate = 44100;
};

class DecodedSamples : public testing::TestWithParam<DecodeCase> {};

// The loader's full read of the same file is the reference: the decode must give the same length,
// the same samples and the same clipped count, while the temporary file never shows up in its
// folder.
TEST_P(DecodedSamples, AreTheLoadersFullReadWithItsClippedCount) {
  const DecodeCase& c = GetParam();
  SF_INFO probe{};
  probe.samplerate = c.rate;
  probe.channels = c.channels;
  probe.format = c.format;
  // sf_format_check returns 0 when this libsndfile cannot write that format, channel count and
  // rate together, so the case is skipped rather than failed.
  if (sf_format_check(&probe) == 0) GTEST_SKIP() << "this libsndfile writes no " << c.name;
  TempDir dir;
  constexpr std::int64_t kWritten = 100000;
  const std::string path =
      writeSoundFile(dir.path(c.file), c.format, c.channels, c.rate, toneAndNoise(c.channels, kWritten, c.peak, 21));
  // The loader asks which channel to use only for files with more than one channel, so a mono case
  // passes no answer.
  const FullRead full = loaderFullRead(path, c.channels > 1 ? std::optional<int>(c.item) : std::nullopt);
  ASSERT_FALSE(full.samples.empty());
  std::filesystem::create_directory(dir.path("temporary"));

  const SoundFile file = openSoundHandle(path);
  Progress progress;
  const std::string folder = dir.path("temporary");
  // Runs at every progress report, so the folder is checked while the decode is still writing, not
  // only once it has finished.
  progress.onReport = [&] { EXPECT_EQ(filesIn(folder), std::vector<std::string>{}); };
  const std::optional<DecodedRecording> decoded =
      decodeToTemporaryFile(file, channelOfItem(c.item, c.channels), progress, {folder, freeSpaceIn});
  ASSERT_TRUE(decoded.has_value());
  // Both sides keep one 16-bit value per frame after the channel choice, so the frame count must
  // equal the reference's sample count.
  ASSERT_EQ(decoded->frames, static_cast<std::int64_t>(full.samples.size()));
  EXPECT_EQ(decoded->reader->count(), decoded->frames);
  EXPECT_EQ(decoded->clipped, clippedInReport(full.report));
  // Only VorbisLoudMono has a peak above 1 (1.2), so only that case must report clipped samples,
  // and the others must report none.
  EXPECT_EQ(decoded->clipped > 0, c.peak > 1) << full.report;
  EXPECT_EQ(progress.lastDone, decoded->frames);
  // The total is the header's frame count, while done is the number of frames actually decoded.
  EXPECT_EQ(progress.lastTotal, file.info.frames);

  std::vector<std::int16_t> all(full.samples.size());
  // The reader is checked twice: once over the whole range, then over only the last three frames,
  // which checks a read that ends at the very end.
  decoded->reader->readBlock(0, decoded->frames, all.data());
  EXPECT_EQ(all, full.samples);
  std::vector<std::int16_t> block(3);
  decoded->reader->readBlock(decoded->frames - 3, 3, block.data());
  EXPECT_TRUE(std::equal(block.begin(), block.end(), full.samples.end() - 3));
  // The decoded data stays readable through the reader while the folder still lists nothing.
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
}

// With c channels the mean is item c: VorbisThreeMean asks for item 3 of 3 channels, and
// WavImaAdpcmStereoMean asks for item 2 of 2 channels.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodedSamples,
    testing::Values(DecodeCase{"VorbisMono", "mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 0, 0.7},
                    DecodeCase{"VorbisLoudMono", "loud.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 0, 1.2},
                    DecodeCase{"VorbisThreeSecond", "three.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3, 1, 0.7},
                    DecodeCase{"VorbisThreeMean", "mean.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3, 3, 0.9},
                    DecodeCase{"OpusMono", "mono.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 0, 0.7, 48000},
                    DecodeCase{"WavImaAdpcmStereoMean", "ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 2, 0.7}),
    testing_support::CaseName());

// --- Cancel and space ------------------------------------------------------------------------------

std::string vorbisTone(const TempDir& dir, std::int64_t frames) {
  // A mono tone whose peak is 0.5, so nothing clips; each frame later becomes one 16-bit sample,
  // which is 2 bytes on disk.
  return writeSoundFile(dir.path("tone.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, toneAndNoise(1, frames, 0.5, 4));
}

// With stopAfter = 1 the decode must stop right after its first report and return no recording. A
// report count of exactly 1 shows it does not go on decoding after the request.
TEST(TemporaryDecode, ACancelGivesNothingAndLeavesTheFolderEmpty) {
  TempDir dir;
  const std::string path = vorbisTone(dir, 200000);
  const std::string folder = dir.path("temporary");
  std::filesystem::create_directory(folder);
  const SoundFile file = openSoundHandle(path);
  Progress progress;
  progress.stopAfter = 1;
  EXPECT_FALSE(decodeToTemporaryFile(file, 0, progress, {folder, freeSpaceIn}).has_value());
  EXPECT_EQ(progress.reports, 1);
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
}

// On a 1 MB tmpfs the decode of 100000 frames must take space that cannot be seen by name, and
// must give that space back once the DecodedRecording goes out of scope. A TemporaryFile made
// directly then shows no link in the folder and owner-only permissions.
TEST(TemporaryDecode, TheFileHasNoNameOnlyItsOwnerMayReadAndItsSpaceIsFreedWhenTheReaderGoes) {
  TempDir dir;
  TinyFolder tiny(dir, "1m");
  if (!tiny.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string path = vorbisTone(dir, 100000);
  const std::int64_t freeBefore = freeSpaceIn(tiny.path());
  {
    const SoundFile file = openSoundHandle(path);
    Progress progress;
    std::optional<DecodedRecording> decoded = decodeToTemporaryFile(file, 0, progress, {tiny.path(), freeSpaceIn});
    ASSERT_TRUE(decoded.has_value());
    // 100000 frames at 2 bytes each take at least 200000 bytes.
    EXPECT_LE(freeSpaceIn(tiny.path()), freeBefore - 200000);
    EXPECT_EQ(filesIn(tiny.path()), std::vector<std::string>{});
  }
  // The free space returns only after the inner block ends, because the reader keeps the unnamed
  // file alive until then.
  EXPECT_EQ(freeSpaceIn(tiny.path()), freeBefore);

  const TemporaryFile temporary(tiny.path());
  struct stat status {};
  ASSERT_EQ(::fstat(temporary.descriptor(), &status), 0);
  // st_nlink 0 means no directory entry points to the file; the mode bits 0600 allow only its
  // owner to read and write it.
  EXPECT_EQ(status.st_nlink, 0u);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

struct SpaceCase {
  const char* name;
  const char* tmpfsSize;  // a tmpfs of this size is the folder; nullptr: an ordinary folder
  // Given to the decode in place of the real query, so a case can claim any free-space figure or
  // an error.
  std::function<std::int64_t(const std::string&)> freeSpace;
  bool lengthUnknown;     // the decode is told the length is not known
  const char* error;      // "{dir}" stands for the folder
};

class NoRoom : public testing::TestWithParam<SpaceCase> {};

// Each case must fail with the exact message and leave no file behind. Free space equal to the
// figure before the decode shows that a partly written file was freed as well.
TEST_P(NoRoom, RefusesWithTheSpaceNeededAndLeavesNothing) {
  const SpaceCase& c = GetParam();
  TempDir dir;
  // Kept in an optional so that the ordinary-folder cases never try to mount.
  std::optional<TinyFolder> tiny;
  std::string folder = dir.path("temporary");
  if (c.tmpfsSize != nullptr) {
    tiny.emplace(dir, c.tmpfsSize);
    if (!tiny->mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    folder = tiny->path();
  } else {
    std::filesystem::create_directory(folder);
  }
  const std::string path = vorbisTone(dir, 300000);
  SoundFile file = openSoundHandle(path);
  // SF_COUNT_MAX tells the decode that the length is not known, so it cannot check the space ahead
  // and must fail while writing.
  if (c.lengthUnknown) file.info.frames = SF_COUNT_MAX;
  const std::int64_t freeBefore = freeSpaceIn(folder);
  Progress progress;

  std::string expected = c.error;
  // Replaces the five characters of "{dir}" with the folder; every message in the table contains
  // it once, so find never returns npos here.
  expected.replace(expected.find("{dir}"), 5, folder);
  EXPECT_EQ(errorOf([&] { decodeToTemporaryFile(file, 0, progress, {folder, c.freeSpace}); }), expected);
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
  EXPECT_EQ(freeSpaceIn(folder), freeBefore);
}

// In SpaceUnknown the free-space query is aimed at a subfolder that does not exist, so the message
// names that path with the system's error text.
INSTANTIATE_TEST_SUITE_P(
    Table, NoRoom,
    testing::Values(
        // 300 000 frames take 600 000 bytes.
        SpaceCase{"KnownLengthTold", nullptr, [](const std::string&) { return std::int64_t{599999}; }, false,
                  "Недостаточно места во временной папке {dir}: нужно 1 МБ, свободно 0 МБ"},
        SpaceCase{"KnownLengthOnASmallDisk", "64k", freeSpaceIn, false,
                  "Недостаточно места во временной папке {dir}: нужно 1 МБ, свободно 0 МБ"},
        // 256 KiB hold two pieces of 65 536 samples; the third would not fit.
        SpaceCase{"UnknownLengthOnASmallDisk", "256k", freeSpaceIn, true,
                  "Недостаточно места во временной папке {dir}: нужно 1 МБ, свободно 0 МБ"},
        SpaceCase{"DiskFillsWhileWriting", "64k", [](const std::string&) { return std::int64_t{1} << 40; }, false,
                  "Недостаточно места во временной папке {dir}: место кончилось, когда было записано 0 МБ"},
        SpaceCase{"SpaceUnknown", nullptr, [](const std::string& folder) { return freeSpaceIn(folder + "/absent"); },
                  false,
                  "Не удалось узнать, сколько места во временной папке {dir}/absent: No such file or directory"}),
    testing_support::CaseName());

// The folder does not exist, and the free-space function claims 1 TiB (1 << 40), so the space
// check passes and the failure comes from creating the file.
TEST(TemporaryDecode, AFolderThatTakesNoFileIsNamedInTheMessage) {
  TempDir dir;
  const std::string path = vorbisTone(dir, 1000);
  const std::string folder = dir.path("absent");
  const SoundFile file = openSoundHandle(path);
  Progress progress;
  EXPECT_EQ(errorOf([&] { decodeToTemporaryFile(file, 0, progress, {folder, [](const std::string&) { return std::int64_t{1} << 40; }}); }),
            "Не удалось создать временный файл в папке " + folder + ": No such file or directory");
}

// --- Reads from several threads at once -------------------------------------------------------------

TEST(TemporaryFileReaderConcurrency, ParallelReadsOfRandomRangesStayExact) {
  // A 3-channel file decoded to the mean of its channels is compared with the loader's full read,
  // first as a whole and then under reads from four threads at once.
  TempDir dir;
  const std::string path = writeSoundFile(dir.path("three.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3, 44100,
                                          toneAndNoise(3, 50000, 0.8, 8));
  const std::vector<std::int16_t> full = loaderFullRead(path, 3).samples;
  const SoundFile file = openSoundHandle(path);
  Progress progress;
  // Empty options: the decode uses its default folder and its default free-space query.
  const std::optional<DecodedRecording> decoded = decodeToTemporaryFile(file, kMeanOfChannels, progress, {});
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->frames, static_cast<std::int64_t>(full.size()));
  const BlockReader& reader = *decoded->reader;

  constexpr int kThreads = 4;
  const std::int64_t count = reader.count();
  // The helper returns one mismatch count per thread, so a vector of zeros means every parallel
  // read matched the reference.
  EXPECT_EQ(testing_support::mismatchesOfParallelReads(kThreads, 100, {0, count - 1, 5000, count},
                                                       testing_support::readsOf(reader),
                                                       testing_support::rangesOf(full)),
            std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace spectrum
