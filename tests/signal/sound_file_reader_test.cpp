// The reader of recordings in place: which formats it takes, that any block it reads holds exactly
// the samples the loader's full read gives, that it notices a file changed under it, and that
// reads from several threads at once stay exact.
#include "signal/sound_file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "signal/sample_source.h"
#include "sample_file_support.h"
#include "sound_fixtures.h"
#include "support/case_names.h"
#include "support/store_samples.h"

namespace spectrum {
namespace {

using testing_support::errorOf;
using testing_support::FullRead;
using testing_support::loaderFullRead;
using testing_support::TempDir;
using testing_support::toneAndNoise;
using testing_support::writeSoundFile;

// --- Which formats seek exactly ------------------------------------------------------------------

struct FormatCase {
  // One row per header: name labels the case, format is a libsndfile container-and-encoding mask,
  // seekable and lengthKnown fill the matching SF_INFO fields, and seeks is the answer
  // seeksExactly must give for them.
  const char* name;
  int format;
  bool seekable;
  // When false, the test puts SF_COUNT_MAX in frames, which the WavLengthUnknown row expects to be
  // refused even for 16-bit WAV.
  bool lengthKnown;
  bool seeks;
};

// Holds no state of its own; every case comes from the table below.
class SeekingFormats : public testing::TestWithParam<FormatCase> {};

// No file is opened: seeksExactly judges a bare SF_INFO. For example, the mask SF_FORMAT_WAV |
// SF_FORMAT_PCM_16 gives true in Wav16, but false once seekable is 0 or frames is SF_COUNT_MAX, so
// the encoding alone never decides.
TEST_P(SeekingFormats, AreUncompressedSamplesInAKnownContainerOrFlac) {
  const FormatCase& c = GetParam();
  SF_INFO info{};
  info.format = c.format;
  info.channels = 2;
  info.samplerate = 8000;
  info.seekable = c.seekable ? 1 : 0;
  // 1000 frames is enough for a known length; the value itself plays no part beyond not being
  // SF_COUNT_MAX.
  info.frames = c.lengthKnown ? 1000 : SF_COUNT_MAX;
  EXPECT_EQ(seeksExactly(info), c.seeks);
}

// PCM, float, double, mu-law and A-law samples in WAV, WAVEX, W64, RF64, AIFF, CAF, AU and RAW,
// plus 24-bit FLAC, must seek exactly. Vorbis, Opus, MP3, the ADPCM, GSM, ALAC and DWVW encodings,
// and VOC must not. The last three rows take the seekable WAV and FLAC masks and drop seekability
// or the length, and each must then be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SeekingFormats,
    testing::Values(FormatCase{"Wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true, true, true},
                    FormatCase{"WavUnsigned8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, true, true, true},
                    FormatCase{"WavExtensible24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, true, true, true},
                    FormatCase{"Wave64Float", SF_FORMAT_W64 | SF_FORMAT_FLOAT, true, true, true},
                    FormatCase{"Rf64Double", SF_FORMAT_RF64 | SF_FORMAT_DOUBLE, true, true, true},
                    FormatCase{"AiffMuLaw", SF_FORMAT_AIFF | SF_FORMAT_ULAW, true, true, true},
                    FormatCase{"CafALaw", SF_FORMAT_CAF | SF_FORMAT_ALAW, true, true, true},
                    FormatCase{"Au32", SF_FORMAT_AU | SF_FORMAT_PCM_32, true, true, true},
                    FormatCase{"RawSigned8", SF_FORMAT_RAW | SF_FORMAT_PCM_S8, true, true, true},
                    FormatCase{"Flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true, true, true},
                    FormatCase{"Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true, true, false},
                    FormatCase{"Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, true, true, false},
                    FormatCase{"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true, true, false},
                    FormatCase{"WavImaAdpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, true, true, false},
                    FormatCase{"WavMsAdpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, true, true, false},
                    FormatCase{"WavGsm", SF_FORMAT_WAV | SF_FORMAT_GSM610, true, true, false},
                    FormatCase{"CafAlac", SF_FORMAT_CAF | SF_FORMAT_ALAC_16, true, true, false},
                    FormatCase{"AiffDwvw", SF_FORMAT_AIFF | SF_FORMAT_DWVW_16, true, true, false},
                    FormatCase{"VocPcm", SF_FORMAT_VOC | SF_FORMAT_PCM_16, true, true, false},
                    FormatCase{"WavNotSeekable", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false, false, false},
                    FormatCase{"WavLengthUnknown", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true, false, false},
                    FormatCase{"FlacNotSeekable", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false, true, false}),
    testing_support::CaseName());

// --- Blocks read in place equal the full read ------------------------------------------------------

constexpr std::int64_t kFrames = 150000;  // several of the reader's pieces for any channel count

// Describes one file written and then read both ways. file only names it inside the temporary
// directory; format alone decides how writeSoundFile encodes it.
struct ReaderCase {
  const char* name;
  const char* file;
  int format;
  // With more than one channel, item selects a single channel or the mean, so each multichannel
  // row also exercises the reader's channel handling.
  int channels;
  int item;      // the answer to the loader's channel question; the mean is the last item
  double peak;   // above 1: float files hold values beyond full scale
};

// Holds no state; each ReaderCase drives one run of the test below.
class ReaderBlocks : public testing::TestWithParam<ReaderCase> {};

// Ranges of every kind: from the start, to the end, the whole, single samples, pieces' edges,
// blocks in order, and random ones.
std::vector<std::pair<std::int64_t, std::int64_t>> rangesOver(std::int64_t count, unsigned seed) {
  // Needs count of at least 65537 so every fixed range stays inside. The ranges are the whole
  // file, the first and last single samples, 65536 from the start, two samples straddling sample
  // 65536, three from 21844, and the last 30000 ending exactly at count.
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges = {
      {0, count}, {0, 1}, {count - 1, 1}, {0, 65536}, {65535, 2}, {21844, 3}, {count - 30000, 30000}};
  // Back-to-back blocks of 25000 that cover every sample once, with the last one cut short at
  // count. For kFrames = 150000 this gives six full blocks.
  for (std::int64_t first = 0; first < count; first += 25000) ranges.emplace_back(first, std::min<std::int64_t>(25000, count - first));
  // Seeded, so a failing range repeats on every run with the same seed.
  std::mt19937 random(seed);
  for (int i = 0; i < 60; ++i) {
    // first falls in [0, count-1], and n in [1, min(count-first, 40000)], so every random range is
    // non-empty and ends by count. For example, first = count-1 forces n = 1.
    const std::int64_t first = std::uniform_int_distribution<std::int64_t>(0, count - 1)(random);
    const std::int64_t n = std::uniform_int_distribution<std::int64_t>(1, std::min<std::int64_t>(count - first, 40000))(random);
    ranges.emplace_back(first, n);
  }
  // For kFrames this holds 7 fixed, 6 sequential and 60 random ranges, 73 in all.
  return ranges;
}

// The loader's one-pass decode is the reference. Every range the reader serves must match its
// slice exactly, so any seek, piece boundary or channel mix that drifts by one sample fails.
TEST_P(ReaderBlocks, HoldExactlyTheSamplesOfTheLoadersFullRead) {
  const ReaderCase& c = GetParam();
  TempDir dir;
  const std::string path =
      writeSoundFile(dir.path(c.file), c.format, c.channels, 8000, toneAndNoise(c.channels, kFrames, c.peak, 7));
  // A mono file gets no channel item, so the loader is asked no question. Otherwise the row's item
  // goes in, and loaderFullRead maps it with channelOfItem, the same mapping the reader gets
  // below.
  const FullRead full = loaderFullRead(path, c.channels > 1 ? std::optional<int>(c.item) : std::nullopt);
  // The reference must hold exactly kFrames samples. Otherwise the offsets used for comparison
  // below would not line up with the reader's.
  ASSERT_EQ(static_cast<std::int64_t>(full.samples.size()), kFrames);

  // These preconditions are asserted separately, so a file the reader must not take fails here
  // rather than as a sample mismatch.
  SoundFile file = openSoundHandle(path);
  ASSERT_TRUE(seeksExactly(file.info));
  ASSERT_TRUE(holdsDeclaredLength(file));
  // The handle is moved into the reader. The channel comes from the same item as the full read, so
  // both select the same channel, or the mean for the last item.
  const SoundFileReader reader(std::move(file), channelOfItem(c.item, c.channels), kFrames);
  EXPECT_EQ(reader.count(), kFrames);
  for (const auto& [first, n] : rangesOver(kFrames, 11)) {
    std::vector<std::int16_t> block(static_cast<std::size_t>(n));
    // readBlock fills n samples at block.data(), starting at sample first.
    reader.readBlock(first, n, block.data());
    // Compares against the reference shifted by first, and stops at the first bad range, printing
    // it half-open.
    ASSERT_TRUE(std::equal(block.begin(), block.end(), full.samples.begin() + first))
        << "samples [" << first << ", " << first + n << ")";
  }
}

// Six mono files cover bit depths, containers and FLAC. Among them, float with peak 1.3 puts
// values beyond full scale, so the reader and loader must convert them the same way. The
// three-channel rows take items 0, 1 and 2 (single channels) and 3 (the mean, per the item comment
// in ReaderCase) across WAV, W64, RF64, AIFF and FLAC.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderBlocks,
    testing::Values(ReaderCase{"Wav16Mono", "s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0, 0.9},
                    ReaderCase{"Wav24Mono", "s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 0, 0.9},
                    ReaderCase{"WavFloatMonoBeyondFullScale", "f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 0, 1.3},
                    ReaderCase{"Wave64Mono", "s16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 1, 0, 0.9},
                    ReaderCase{"Aiff24Mono", "s24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 0, 0.9},
                    ReaderCase{"Flac16Mono", "s16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0, 0.9},
                    ReaderCase{"Wav16ThreeSecond", "s16x3.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 1, 0.9},
                    ReaderCase{"Wav24ThreeMean", "s24x3.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, 3, 0.9},
                    ReaderCase{"WavFloatThreeMean", "f32x3.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3, 3, 1.3},
                    ReaderCase{"Wave64ThreeThird", "s24x3.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 3, 2, 0.9},
                    ReaderCase{"Rf64ThreeMean", "s16x3.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 3, 3, 0.9},
                    ReaderCase{"AiffThreeFirst", "s16x3.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 3, 0, 0.9},
                    ReaderCase{"Flac24ThreeMean", "s24x3.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 3, 3, 0.9},
                    ReaderCase{"FlacThreeSecond", "s16x3.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 1, 0.9}),
    testing_support::CaseName());

// --- The declared length ---------------------------------------------------------------------------

TEST(SoundFileLength, AFlacClaimBeyondItsFramesIsFoundAndAnHonestOneLeavesTheHandleAtTheStart) {
  // The FLAC header is patched in place: first it is left honest, then it claims more frames than
  // the 80000 written.
  TempDir dir;
  const std::string path =
      writeSoundFile(dir.path("claim.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, toneAndNoise(1, 80000, 0.5, 3));
  {
    // holdsDeclaredLength may read through the file, so reading the first frame afterwards and
    // finding the loader's first sample shows the handle was returned to frame 0.
    SoundFile honest = openSoundHandle(path);
    EXPECT_TRUE(holdsDeclaredLength(honest));
    std::vector<double> first(1);
    ASSERT_EQ(sf_readf_double(honest.handle.get(), first.data(), 1), 1);
    // toSample16 is the conversion the comparison relies on; its .value must equal sample 0 of the
    // one-pass decode.
    EXPECT_EQ(toSample16(first[0]).value, loaderFullRead(path).samples.at(0));
  }
  {
    // STREAMINFO's total sample count: the low four bits of byte 21 and bytes 22 to 25, big-endian.
    std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
    // Byte 21 is read first so its high four bits, which belong to other STREAMINFO fields, are
    // kept when the count's low bits are overwritten. The stream lives in this block, so its
    // writes reach the file before the file is reopened below.
    char byte21 = 0;
    stream.seekg(21);
    stream.get(byte21);
    // get moved the position past byte 21, so the write position is set back to it explicitly.
    stream.seekp(21);
    // With the low nibble cleared and bytes 0x00 0x02 0x00 0x00 following, the 36-bit count is
    // 0x20000 = 131072, well past the 80000 frames actually in the stream.
    const char claim[] = {static_cast<char>(byte21 & 0xF0), 0x00, 0x02, 0x00, 0x00};  // 131072 frames
    stream.write(claim, sizeof claim);
  }
  SoundFile file = openSoundHandle(path);
  // libsndfile reports the patched count as written, so the header alone looks valid; only
  // holdsDeclaredLength can find the claim false.
  ASSERT_EQ(file.info.frames, 131072);
  EXPECT_FALSE(holdsDeclaredLength(file));
}

// Files a read from the start and a seek read differently: a damaged FLAC stream whose one frame a
// read from its start cannot decode, though a seek to its last frame gives one, and an AU header
// whose data offset lies inside the header (a read starts after the header, a seek at the offset).
// Not taken as holding their length, they are decoded from their start, as a full read gives them.
const unsigned char kFlacStartNotDecodable[] = {
    0x66, 0x4c, 0x61, 0x43, 0x00, 0x00, 0x00, 0x22, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00,
    0x58, 0x00, 0x00, 0x58, 0x01, 0xf4, 0x30, 0xf0, 0x00, 0x00, 0x00, 0x30, 0xc3, 0x00,
    0x3d, 0x45, 0x92, 0x36, 0xb8, 0x6b, 0x03, 0x73, 0x84, 0x00, 0x00, 0x28, 0x20, 0x00,
    0x00, 0x00, 0x72, 0x65, 0x66, 0x65, 0x72, 0x65, 0x6e, 0x63, 0x65, 0x20, 0x6c, 0x69,
    0x62, 0x46, 0x4c, 0x41, 0x43, 0x20, 0x31, 0x2e, 0x34, 0x2e, 0x32, 0x20, 0x32, 0x30,
    0x32, 0x32, 0x31, 0x30, 0x32, 0x32, 0x00, 0x00, 0x00, 0x00, 0xff, 0xf8, 0x64, 0x08,
    0x00, 0x2f, 0x2e, 0x16, 0x00, 0x00, 0x22, 0x0b, 0x41, 0x0b, 0x0b, 0x65, 0x85, 0x92,
    0x16, 0x30, 0xb8, 0x55, 0xd9, 0x5b, 0x87, 0x7c, 0x01, 0xad, 0xdb, 0x84, 0xe9, 0x79,
    0x29, 0x8a, 0x17, 0x71, 0x42, 0xbe, 0x56, 0x30, 0x8b, 0xd5, 0xb7, 0x94, 0xa4, 0x7a,
    0xca, 0xb0, 0xcb, 0x06, 0xd2, 0xbe, 0xa3, 0x8e, 0xf5, 0xa7, 0xb2, 0x5b, 0x30, 0x7f,
    0x05, 0x2c, 0x5e, 0xa6, 0x26, 0x5d, 0x45, 0x00, 0x97, 0x5c, 0x86, 0x24, 0xae, 0x3d,
    0x9d, 0x95, 0x09, 0xcf, 0x88, 0x7c, 0x40, 0xe6, 0xe2, 0x4b, 0xab, 0x7c, 0x2a, 0xad,
};
const unsigned char kAuDataInsideItsHeader[] = {
    0x2e, 0x73, 0x6e, 0x64, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x1f, 0x40, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x22, 0x0b,
    0xfa, 0x61, 0x60, 0x04, 0xff, 0x8e, 0x88, 0xeb, 0x2b, 0x74, 0x6d, 0x8d, 0x67, 0x1d,
    0x44, 0xb4, 0x5c, 0x98, 0x73, 0x1e,
};

// bytes views one of the arrays above, and fileName gives the extension under which it is written.
struct MisreadCase {
  const char* name;
  const char* fileName;
  std::span<const unsigned char> bytes;
};

// Holds no state; the two rows supply the files.
class SeekMisreads : public testing::TestWithParam<MisreadCase> {};

// The handle must be judged as not holding its length, and the whole load must still store exactly
// what a one-pass decode gives.
TEST_P(SeekMisreads, IsDecodedFromItsStart) {
  TempDir dir;
  const std::string path = dir.path(GetParam().fileName);
  // The unnamed ofstream closes at the end of this statement, so the whole file is on disk before
  // it is opened.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(GetParam().bytes.data()), static_cast<std::streamsize>(GetParam().bytes.size()));
  SoundFile file = openSoundHandle(path);
  EXPECT_FALSE(holdsDeclaredLength(file));
  const std::vector<std::int16_t> fullRead = loaderFullRead(path).samples;
  // LoadHarness gives the load its store and context without a real window.
  testing_support::LoadHarness h;
  openSoundFile(h.store, path, h.context);
  EXPECT_EQ(testing_support::storedSamples(h.store), fullRead);
}

INSTANTIATE_TEST_SUITE_P(Table, SeekMisreads,
                         testing::Values(MisreadCase{"FlacStartNotDecodable", "damaged.flac", kFlacStartNotDecodable},
                                         MisreadCase{"AuDataInsideItsHeader", "inside.au", kAuDataInsideItsHeader}),
                         testing_support::CaseName());

// --- A file changed under the reader ----------------------------------------------------------------

using Change = std::function<void(const std::string& path)>;

// change gets the path and alters the file after the reader has already read it once.
struct ChangeCase {
  const char* name;
  Change change;
};

// futimens takes access time first and modification time second. UTIME_OMIT leaves the access time
// as it is, and the modification time becomes seconds exactly, with zero nanoseconds. A failed
// ASSERT here returns only from this helper.
void setModified(const std::string& path, std::time_t seconds) {
  const int descriptor = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(descriptor, 0);
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  ASSERT_EQ(::futimens(descriptor, times), 0);
  ::close(descriptor);
}

// Returns whole seconds of the modification time; the nanoseconds are dropped.
std::time_t modifiedOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtim.tv_sec;
}

// Holds no state; each ChangeCase applies one kind of change.
class ChangedFile : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedFile, IsReportedByTheNextRead) {
  TempDir dir;
  const std::string path =
      writeSoundFile(dir.path("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, toneAndNoise(1, 40000, 0.5, 5));
  SoundFile file = openSoundHandle(path);
  // Reads channel 0 of the 40000 mono frames written above.
  const SoundFileReader reader(std::move(file), 0, 40000);
  std::vector<std::int16_t> block(1000);
  // A first read of the last 1000 samples succeeds before any change. errorOf yields "(no error)"
  // when the call throws nothing.
  ASSERT_EQ(errorOf([&] { reader.readBlock(39000, 1000, block.data()); }), "(no error)");

  GetParam().change(path);

  // Samples 0 to 999 were never read and samples 39000 to 39999 already were, so detection must
  // not depend on whether a block was read before the change.
  for (std::int64_t first : {std::int64_t{0}, std::int64_t{39000}}) {
    bool changed = false;
    try {
      reader.readBlock(first, 1000, block.data());
    } catch (const FileChangedError& error) {
      changed = true;
      EXPECT_EQ(std::string(error.what()), "Файл изменился на диске: " + path);
    }
    // Reached with changed false only when readBlock returned normally after the change.
    EXPECT_TRUE(changed) << "read from " << first;
  }
}

// 40000 mono 16-bit frames take about 80000 bytes, so 20000 truncates the file and 200000 grows
// it. The in-place rewrite keeps size and bytes. Deletion removes the path. Replacement keeps both
// size and time, leaving only the file's identity changed.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangedFile,
    testing::Values(
        ChangeCase{"Truncated", [](const std::string& path) { std::filesystem::resize_file(path, 20000); }},
        ChangeCase{"Grown", [](const std::string& path) { std::filesystem::resize_file(path, 200000); }},
        // The same bytes written over themselves: only the modification time tells.
        ChangeCase{"RewrittenInPlace",
                   [](const std::string& path) {
                     // Taken before the write, so the new time is set from the original rather
                     // than from the write itself.
                     const std::time_t before = modifiedOf(path);
                     std::vector<char> bytes(std::filesystem::file_size(path));
                     std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                     std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
                         .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                     // Ten whole seconds later, so the change shows even where times are compared
                     // in whole seconds.
                     setModified(path, before + 10);
                   }},
        ChangeCase{"Deleted", [](const std::string& path) { std::filesystem::remove(path); }},
        ChangeCase{"Replaced",
                   [](const std::string& path) {
                     // The copy sits beside the original so that rename can swap it in under the
                     // same path.
                     const std::string other = path + ".new";
                     std::filesystem::copy_file(path, other);
                     // The copy gets the original's modification time and already has its size, so
                     // neither size nor time tells the two apart.
                     setModified(other, modifiedOf(path));
                     std::filesystem::rename(other, path);
                   }}),
    testing_support::CaseName());

// --- Reads from several threads at once -------------------------------------------------------------

TEST(SoundFileReaderConcurrency, ParallelReadsOfRandomRangesStayExact) {
  TempDir dir;
  constexpr std::int64_t kCount = 60000;
  // Three-channel FLAC, so parallel reads also have to decode and mix channels.
  const std::string path = writeSoundFile(dir.path("three.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 8000,
                                          toneAndNoise(3, kCount, 0.9, 9));
  // Item 3 of three channels maps to the mean through channelOfItem, matching kMeanOfChannels
  // given to the reader below.
  const std::vector<std::int16_t> full = loaderFullRead(path, 3).samples;
  ASSERT_EQ(static_cast<std::int64_t>(full.size()), kCount);
  // One reader is shared by all the threads; it takes the opened handle directly.
  const SoundFileReader reader(openSoundHandle(path), kMeanOfChannels, kCount);

  constexpr int kThreads = 4;
  const std::int64_t count = kCount;
  // Expects one zero per thread: no read in any of the four threads differed from the one-pass
  // decode.
  EXPECT_EQ(testing_support::mismatchesOfParallelReads(kThreads, 40, {0, count - 1, 5000, count},
                                                       testing_support::readsOf(reader),
                                                       testing_support::rangesOf(full)),
            std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace spectrum
