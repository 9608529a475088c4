// The loader of every other recording format: the 16-bit conversion on its own, then real files of
// each format and sample type, written by libsndfile itself in a temporary folder.
#include "signal/sound_file_loader.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "support/store_differences.h"
#include "signal/wav_loader.h"

namespace spectrum {
namespace {

using testing_support::errorOf;
using testing_support::putSamples;
using testing_support::storedSamples;
using testing_support::storeDifferences;
using testing_support::LoadHarness;
using testing_support::TempDir;

// Non-finite inputs for the conversion table.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLsb = 1.0 / 32768;  // one step of the 16-bit scale, as a fraction of full scale

// The two calls that end each successful load in a fresh LoadHarness, whose store had no fftData.
const std::vector<std::string> kCommitted = {"makeFFT fftData=0 fftSize=0 shiftDivisor=0", "showFFT"};

// Writes frames of interleaved values with libsndfile. Integer values are given at the format's
// own width and shifted to the top of the 32 bits libsndfile's int interface takes.
std::string writeSound(const std::string& path, int format, int channels, int rate,
                       const std::vector<std::int32_t>& ints, int width) {
  // libsndfile opens for writing with the rate, channel count and format set here; every other
  // field stays zero.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // A fixture that cannot be written throws, so the test errors instead of loading a file that is
  // not there. sf_strerror(nullptr) gives the reason the last sf_open failed.
  if (file == nullptr) throw std::runtime_error(std::string("cannot write fixture: ") + sf_strerror(nullptr));
  std::vector<int> shifted;
  // Moves the value to the top of the int. Width 24 shifts left by 8, so 0x7FFFFF becomes
  // 0x7FFFFF00. Width 8 shifts by 24, so -128 becomes 0x80000000. Width 32 does not shift.
  // Shifting through uint32_t keeps the shift of negative values defined.
  for (std::int32_t value : ints) shifted.push_back(static_cast<int>(static_cast<std::uint32_t>(value) << (32 - width)));
  // Frames are interleaved: values.size() / channels frames of channels values each.
  sf_writef_int(file, shifted.data(), static_cast<sf_count_t>(shifted.size() / channels));
  sf_close(file);
  return path;
}

// The floating-point variant: values are fractions of full scale, with 1.0 the largest positive
// sample.
std::string writeSound(const std::string& path, int format, int channels, int rate, const std::vector<double>& values) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error(std::string("cannot write fixture: ") + sf_strerror(nullptr));
  sf_writef_double(file, values.data(), static_cast<sf_count_t>(values.size() / channels));
  sf_close(file);
  return path;
}

// Whether this build of libsndfile accepts the format for a stereo file at this rate, the layout
// the lossy test writes. sf_format_check returns nonzero when it does.
bool libraryWrites(int format, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = format;
  return sf_format_check(&info) != 0;
}

// The message text expected for a load: one Name=value line per fact, each ended by a carriage
// return, with the seconds passed in already formatted.
std::string report(const std::string& format, int channels, const std::string& bits, int rate,
                   const std::string& seconds, std::int64_t frames) {
  return "Формат=" + format + "\rКаналов=" + std::to_string(channels) + "\rБит=" + bits +
         "\rДискретизация=" + std::to_string(rate) + "\rПродолжительность (с)=" + seconds +
         "\rДлина (отсчётов)=" + std::to_string(frames) + "\r";
}

// --- The conversion to 16 bits -------------------------------------------------------------

struct ConversionCase {
  const char* name;
  double fullScale;
  std::int16_t sample;
  bool clipped;
};

class SampleConversion : public testing::TestWithParam<ConversionCase> {};

// toSample16 scales by 32768, rounds ties to even and clamps to -32768..32767. clipped is set only
// when the input lies outside -1..1 or is NaN, so +1.0, which clamps from 32768, is not clipped.
TEST_P(SampleConversion, KeepsFullScaleRoundsHalvesToEvenAndCountsOnlyWhatLayBeyond) {
  const ConversionCase& c = GetParam();
  const Sample16 sample = toSample16(c.fullScale);
  EXPECT_EQ(sample.value, c.sample);
  EXPECT_EQ(sample.clipped, c.clipped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SampleConversion,
    testing::Values(ConversionCase{"Zero", 0.0, 0, false}, ConversionCase{"PlusFullScale", 1.0, 32767, false},
                    ConversionCase{"MinusFullScale", -1.0, -32768, false}, ConversionCase{"Half", 0.5, 16384, false},
                    ConversionCase{"MinusHalf", -0.5, -16384, false},
                    ConversionCase{"HalfStepDown", 0.5 * kLsb, 0, false},
                    ConversionCase{"OneAndAHalfStepsUp", 1.5 * kLsb, 2, false},
                    ConversionCase{"TwoAndAHalfStepsDown", 2.5 * kLsb, 2, false},
                    ConversionCase{"MinusHalfStep", -0.5 * kLsb, 0, false},
                    ConversionCase{"MinusOneAndAHalfSteps", -1.5 * kLsb, -2, false},
                    ConversionCase{"JustBelowAHalfStep", 0.4999 * kLsb, 0, false},
                    ConversionCase{"JustAboveAHalfStep", 0.5001 * kLsb, 1, false},
                    ConversionCase{"TieBelowTheTopRoundsDown", 32766.5 * kLsb, 32766, false},
                    ConversionCase{"TieAtTheTopRoundsToFullScale", 32767.5 * kLsb, 32767, false},
                    ConversionCase{"JustBeyondPlus", 1.0 + 1e-12, 32767, true},
                    ConversionCase{"JustBeyondMinus", -1.0 - 1e-12, -32768, true},
                    ConversionCase{"FarBeyond", 1e300, 32767, true}, ConversionCase{"Infinity", kInfinity, 32767, true},
                    ConversionCase{"MinusInfinity", -kInfinity, -32768, true},
                    ConversionCase{"NotANumber", kNaN, 0, true}),
    testing_support::CaseName());

// Interleaved frames, the channel to take, and the samples and clipped count that convertFrames
// must give.
struct FramesCase {
  const char* name;
  int channels;
  std::vector<double> interleaved;
  int channel;
  std::vector<std::int16_t> samples;
  std::int64_t clipped;
};

class FrameConversion : public testing::TestWithParam<FramesCase> {};

TEST_P(FrameConversion, TakesTheChosenChannelOrTheMeanBeforeRounding) {
  const FramesCase& c = GetParam();
  // One output per frame, prefilled with 99 so that a frame left unwritten shows up.
  std::vector<std::int16_t> out(c.interleaved.size() / static_cast<std::size_t>(c.channels), 99);
  // convertFrames fills out and returns the number of samples clipped.
  EXPECT_EQ(convertFrames(c.interleaved, c.channels, c.channel, out), c.clipped);
  EXPECT_EQ(out, c.samples);
}

// Four frames of three channels: two small ones, one whose first channel lies beyond full scale,
// and one whose last channel does.
const std::vector<double> kThreeChannels = {100 * kLsb, -200 * kLsb, 7 * kLsb,  //
                                            1 * kLsb,   2 * kLsb,    4 * kLsb,  //
                                            1.5,        0.5,         0.5,       //
                                            -1.0,       -1.0,        -3.0};

// First gives 100 and 1, then 1.5 clipped to 32767 and -1.0 taken exactly. Last gives 7 and 4,
// then 0.5 as 16384 and -3.0 clipped. In MeanOfThree the third mean, 2.5 / 3 of full scale, is
// 27306.67 steps, so 27307. MeanTiesToEven rounds the means 1.5, 2.5, -1.5 and 3.5 to 2, 2, -2 and
// 4.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameConversion,
    testing::Values(FramesCase{"First", 3, kThreeChannels, 0, {100, 1, 32767, -32768}, 1},
                    FramesCase{"Last", 3, kThreeChannels, 2, {7, 4, 16384, -32768}, 1},
                    // -93/3 = -31; 7/3 rounds to 2; the mean of 1.5, 0.5 and 0.5 lies within full
                    // scale although its first channel does not; -5/3 lies beyond.
                    FramesCase{"MeanOfThree", 3, kThreeChannels, kMeanOfChannels, {-31, 2, 27307, -32768}, 1},
                    FramesCase{"MeanTiesToEven",
                               2,
                               {1 * kLsb, 2 * kLsb, 2 * kLsb, 3 * kLsb, -1 * kLsb, -2 * kLsb, 3 * kLsb, 4 * kLsb},
                               kMeanOfChannels,
                               {2, 2, -2, 4},
                               0},
                    FramesCase{"MeanOfOpposedFullScales", 2, {1.0, -1.0, 1.0, 1.0}, kMeanOfChannels, {0, 32767}, 0},
                    FramesCase{"NoFrames", 2, {}, kMeanOfChannels, {}, 0}),
    testing_support::CaseName());

// --- The report -------------------------------------------------------------------------------

struct ReportCase {
  // The facts passed to soundFileReport and the exact text expected from it.
  const char* name;
  SoundFileFacts facts;
  const char* text;
};

class SoundReport : public testing::TestWithParam<ReportCase> {};

// "," is the decimal separator used for the duration.
TEST_P(SoundReport, ListsTheFactsOneALine) { EXPECT_EQ(soundFileReport(GetParam().facts, ","), GetParam().text); }

// The facts are, in order: format, channels, bits, rate, frames, channel and clipped count. The
// mono cases show no channel line. Channel 1 shows as Канал=2 and kMeanOfChannels as среднее. 0
// bits shows a dash. The clipped line appears only for a nonzero count. As for durations, 66150 /
// 44100 shows as 1,5, 8001 / 8000 as 1 and 7 / 48000 as 0, while a rate of 0 leaves the duration
// empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundReport,
    testing::Values(
        ReportCase{"Mono",
                   {"FLAC (Free Lossless Audio Codec), Signed 24 bit PCM", 1, 24, 44100, 66150, 0, 0},
                   "Формат=FLAC (Free Lossless Audio Codec), Signed 24 bit PCM\rКаналов=1\rБит=24\r"
                   "Дискретизация=44100\rПродолжительность (с)=1,5\rДлина (отсчётов)=66150\r"},
        ReportCase{"MeanOfStereo",
                   {"WAV (Microsoft), 32 bit float", 2, 32, 8000, 8001, kMeanOfChannels, 0},
                   "Формат=WAV (Microsoft), 32 bit float\rКаналов=2\rБит=32\rДискретизация=8000\r"
                   "Продолжительность (с)=1\rДлина (отсчётов)=8001\rКанал=среднее\r"},
        ReportCase{"SecondChannelClipped",
                   {"OGG (OGG Container format), Vorbis", 6, 0, 48000, 7, 1, 3},
                   "Формат=OGG (OGG Container format), Vorbis\rКаналов=6\rБит=—\rДискретизация=48000\r"
                   "Продолжительность (с)=0\rДлина (отсчётов)=7\rКанал=2\rОграничено отсчётов=3\r"},
        ReportCase{"LongestAtLowestRate",
                   {"AU (Sun/NeXT), Signed 16 bit PCM", 1, 16, 1, 2147483647, 0, 0},
                   "Формат=AU (Sun/NeXT), Signed 16 bit PCM\rКаналов=1\rБит=16\rДискретизация=1\r"
                   "Продолжительность (с)=2147483647\rДлина (отсчётов)=2147483647\r"},
        ReportCase{"NoRate",
                   {"RAW, ?", 1, 16, 0, 10, 0, 0},
                   "Формат=RAW, ?\rКаналов=1\rБит=16\rДискретизация=0\rПродолжительность (с)=\rДлина (отсчётов)=10\r"}),
    testing_support::CaseName());

// --- Lossless files of every kind --------------------------------------------------------------

// A mono file of 12000 frames at 8000 Hz: the given values first, zeros after them.
struct LosslessCase {
  const char* name;
  const char* file;
  int format;
  int width;                        // bits of the integer values; 0: the values are doubles
  std::vector<std::int32_t> ints;
  std::vector<double> doubles;
  std::vector<std::int16_t> samples;
  const char* formatName;
  const char* bits;
  // Samples expected to clip; ints() sets 0 for every integer case.
  std::int64_t clipped;
};

// 12000 frames at 8000 Hz last 1.5 s, which the report shows as 1,5.
constexpr int kFrames = 12000;
constexpr int kRate = 8000;

// An integer case whose bits text follows the width, with any width other than 8, 16 or 24 shown
// as 32, and whose clipped count is 0.
LosslessCase ints(const char* name, const char* file, int format, int width, std::vector<std::int32_t> values,
                  std::vector<std::int16_t> samples, const char* formatName) {
  return {name, file, format, width, std::move(values), {}, std::move(samples), formatName,
          width == 8 ? "8" : width == 16 ? "16" : width == 24 ? "24" : "32", 0};
}

// A floating-point case; width 0 makes the test write doubles.
LosslessCase doubles(const char* name, const char* file, int format, std::vector<double> values,
                     std::vector<std::int16_t> samples, const char* formatName, const char* bits, std::int64_t clipped) {
  return {name, file, format, 0, {}, std::move(values), std::move(samples), formatName, bits, clipped};
}

// 24-bit values divide by 256 with ties to even: 128 is 0.5, so 0; 384 is 1.5, so 2; 383 gives 1;
// 0x7FFE80 is 32766.5, so 32766. 0x7FFF80 is 32767.5, which rounds to 32768 and clamps to 32767,
// as 0x7FFFFF does. None of them counts as clipped.
const std::vector<std::int32_t> k24BitValues = {0x7FFFFF, -0x800000, 128, 384, 383, -128, -384, 0x7FFE80, 0x7FFF80};
const std::vector<std::int16_t> k24BitSamples = {32767, -32768, 0, 2, 1, 0, -2, 32766, 32767};
// 1.5 and -2.0 lie beyond full scale and clip, giving the two clipped samples the float cases
// expect. 0.25, 0.75 and 2.5 steps round to 0, 1 and 2.
const std::vector<double> kFloatValues = {1.0, -1.0, 0.5, 1.5, -2.0, 0.25 * kLsb, 0.75 * kLsb, 2.5 * kLsb};
const std::vector<std::int16_t> kFloatSamples = {32767, -32768, 16384, 32767, -32768, 0, 1, 2};

std::vector<LosslessCase> losslessCases() {
  return {
      ints("WavUnsigned8", "u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, {-128, -1, 0, 1, 127},
           {-32768, -256, 0, 256, 32512}, "WAV (Microsoft), Unsigned 8 bit PCM"),
      ints("Wav16", "s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, {-32768, -1, 0, 1, 32767},
           {-32768, -1, 0, 1, 32767}, "WAV (Microsoft), Signed 16 bit PCM"),
      ints("Wav24", "s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24, k24BitValues, k24BitSamples,
           "WAV (Microsoft), Signed 24 bit PCM"),
      ints("Wav32", "s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32,
           {2147483647, -2147483647 - 1, 32768, 98304, -98304, 65535, 32767},
           {32767, -32768, 0, 2, -2, 1, 0}, "WAV (Microsoft), Signed 32 bit PCM"),
      doubles("WavFloat", "f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kFloatValues, kFloatSamples,
              "WAV (Microsoft), 32 bit float", "32", 2),
      doubles("WavDouble", "f64.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
              {2.5 * kLsb, 3.5 * kLsb, -2.5 * kLsb, 1.0000001, 12345.25 * kLsb}, {2, 4, -2, 32767, 12345},
              "WAV (Microsoft), 64 bit float", "64", 1),
      ints("WavExtensible24", "x24.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 24, {0x123456, -0x123456},
           {4660, -4660}, "WAVEX (Microsoft), Signed 24 bit PCM"),
      ints("Wave64", "s16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 16, {12345, -12345}, {12345, -12345},
           "W64 (SoundFoundry WAVE 64), Signed 16 bit PCM"),
      ints("Rf64", "s24.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 24, {256000, -256000}, {1000, -1000},
           "RF64 (RIFF 64), Signed 24 bit PCM"),
      ints("AiffSigned8", "s8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8, {-128, 127, 1}, {-32768, 32512, 256},
           "AIFF (Apple/SGI), Signed 8 bit PCM"),
      ints("Aiff24", "s24.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, k24BitValues, k24BitSamples,
           "AIFF (Apple/SGI), Signed 24 bit PCM"),
      doubles("AifcFloat", "f32.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, kFloatValues, kFloatSamples,
              "AIFF (Apple/SGI), 32 bit float", "32", 2),
      ints("Flac8", "s8.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 8, {-128, 127}, {-32768, 32512},
           "FLAC (Free Lossless Audio Codec), Signed 8 bit PCM"),
      ints("Flac16", "s16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, {-32768, 32767, 5}, {-32768, 32767, 5},
           "FLAC (Free Lossless Audio Codec), Signed 16 bit PCM"),
      ints("Flac24", "s24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24, k24BitValues, k24BitSamples,
           "FLAC (Free Lossless Audio Codec), Signed 24 bit PCM"),
      ints("Caf16", "s16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 16, {-7, 7}, {-7, 7},
           "CAF (Apple Core Audio File), Signed 16 bit PCM"),
      ints("CafAlac24", "a24.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_24, 24, k24BitValues, k24BitSamples,
           "CAF (Apple Core Audio File), 24 bit ALAC"),
      doubles("CafFloat", "f32.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, kFloatValues, kFloatSamples,
              "CAF (Apple Core Audio File), 32 bit float", "32", 2),
      ints("Au24", "s24.au", SF_FORMAT_AU | SF_FORMAT_PCM_24, 24, k24BitValues, k24BitSamples,
           "AU (Sun/NeXT), Signed 24 bit PCM"),
  };
}

class LosslessFile : public testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessFile, GivesTheExpected16BitSamplesAndReport) {
  const LosslessCase& c = GetParam();
  TempDir dir;
  std::string path;
  // The expected samples are the case's samples followed by zeros, matching the zero-padded file.
  std::vector<std::int16_t> expected(kFrames, 0);
  std::copy(c.samples.begin(), c.samples.end(), expected.begin());
  // A nonzero width writes integers through sf_writef_int; otherwise doubles are written through
  // sf_writef_double.
  if (c.width > 0) {
    std::vector<std::int32_t> values(kFrames, 0);
    std::copy(c.ints.begin(), c.ints.end(), values.begin());
    path = writeSound(dir.path(c.file), c.format, 1, kRate, values, c.width);
  } else {
    std::vector<double> values(kFrames, 0.0);
    std::copy(c.doubles.begin(), c.doubles.end(), values.begin());
    path = writeSound(dir.path(c.file), c.format, 1, kRate, values);
  }

  LoadHarness h;
  // This comma is the one the report's 1,5 uses.
  h.context.decimalSeparator = ",";
  openSoundFile(h.store, path, h.context);

  std::string shown = report(c.formatName, 1, c.bits, kRate, "1,5", kFrames);
  // The clipped line is shown only when something was clipped.
  if (c.clipped > 0) shown += "Ограничено отсчётов=" + std::to_string(c.clipped) + "\r";
  // A mono load logs the report message and then the commit calls, with no channel question before
  // them.
  std::vector<std::string> log = {"message: " + shown};
  log.insert(log.end(), kCommitted.begin(), kCommitted.end());
  EXPECT_EQ(h.dialogs.log(), log);
  EXPECT_EQ(h.store.sampleRate, kRate);
  EXPECT_EQ(h.store.sampleCount, kFrames);
  EXPECT_EQ(storedSamples(h.store), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LosslessFile, testing::ValuesIn(losslessCases()),
                         testing_support::CaseName());

// Both loaders read the same 16-bit WAV, and the general loader must give exactly the wave
// loader's samples.
TEST(SoundFileLoader, ReadsACanonicalWaveFileAsTheWaveLoaderDoes) {
  TempDir dir;
  std::vector<std::int32_t> values;
  // Steps of 7919 modulo 65536 spread 3000 values over the whole 16-bit range.
  for (int i = 0; i < 3000; ++i) values.push_back((i * 7919) % 65536 - 32768);
  const std::string path = writeSound(dir.path("plain.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, values, 16);

  LoadHarness wave;
  openWaveFile(wave.store, path, wave.context);
  LoadHarness sound;
  openSoundFile(sound.store, path, sound.context);

  EXPECT_EQ(storedSamples(sound.store), storedSamples(wave.store));
  EXPECT_EQ(sound.store.sampleCount, 3000);
  EXPECT_EQ(sound.store.sampleRate, 22050);
}

// --- Lossy files: what comes back is near what went in ------------------------------------------

struct LossyCase {
  const char* name;
  const char* file;
  int format;
  int rate;
  const char* formatName;
};

class LossyFile : public testing::TestWithParam<LossyCase> {};

// Root mean square of the samples, or 0 when there are none.
double rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A tone of half full scale on the left, silence on the right: each channel must come back as its own.
TEST_P(LossyFile, KeepsLengthRateAndEachChannelsLoudness) {
  const LossyCase& c = GetParam();
  // A build of libsndfile without this codec skips the case.
  if (!libraryWrites(c.format, c.rate)) GTEST_SKIP() << "this libsndfile has no " << c.formatName;
  TempDir dir;
  // One second of frames.
  const int frames = c.rate;
  std::vector<double> values(2 * static_cast<std::size_t>(frames), 0.0);
  // The left channel (even indices) carries a 440 Hz sine at half full scale; the right channel
  // stays zero.
  for (int i = 0; i < frames; ++i) values[2 * static_cast<std::size_t>(i)] = 0.5 * std::sin(2 * M_PI * 440 * i / c.rate);
  const std::string path = writeSound(dir.path(c.file), c.format, 2, c.rate, values);

  // Item 0 picks the left channel and item 1 the right.
  for (int item : {0, 1}) {
    LoadHarness h;
    h.dialogs.itemAnswers.push_back(item);
    openSoundFile(h.store, path, h.context);
    // Four calls are expected, the report being the second.
    ASSERT_EQ(h.dialogs.log().size(), 4u) << testing::PrintToString(h.dialogs.log());
    // Lossy formats report no bit depth, shown as a dash, and 1 s for one second of frames. The
    // channel line counts from 1.
    EXPECT_EQ(h.dialogs.log()[1], "message: " + report(c.formatName, 2, "—", c.rate, "1", frames) + "Канал=" +
                                    std::to_string(item + 1) + "\r");
    EXPECT_EQ(h.store.sampleCount, frames);
    EXPECT_EQ(h.store.sampleRate, c.rate);
    // A sine of amplitude 0.5 of 32768 has an RMS of 16384 / √2, about 11585; silence has 0.
    const double expected = item == 0 ? 0.5 * 32768 / std::sqrt(2.0) : 0.0;
    // The tolerance is a tenth of the tone's RMS, about 1159. It leaves room for the codec's loss
    // while still telling the two channels apart.
    EXPECT_NEAR(rms(storedSamples(h.store)), expected, 0.1 * 0.5 * 32768 / std::sqrt(2.0)) << "channel " << item + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LossyFile,
    testing::Values(LossyCase{"Vorbis", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, "OGG (OGG Container format), Vorbis"},
                    LossyCase{"Opus", "tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, "OGG (OGG Container format), Opus"},
                    LossyCase{"Mp3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100,
                              "MPEG-1/2 Audio, MPEG Layer III"}),
    testing_support::CaseName());

// --- The channel question ------------------------------------------------------------------------

struct ChannelCase {
  const char* name;
  std::optional<int> answer;                            // the item chosen; nothing is Cancel
  std::optional<std::vector<std::int16_t>> samples;     // nothing: the load ended without a change
  const char* channelLine;
};

class ChannelChoice : public testing::TestWithParam<ChannelCase> {};

// Three channels of 16 bits; the last frame's mean is -98303 / 3.
const std::vector<std::int32_t> kThreeChannelFile = {100, -200, 7, 1, 2, 4, 32767, 32767, 32767, -32768, -32768, -32767};

TEST_P(ChannelChoice, AsksOnceAndTakesTheChosenChannelOrTheMean) {
  const ChannelCase& c = GetParam();
  TempDir dir;
  const std::string path =
      writeSound(dir.path("three.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 16000, kThreeChannelFile, 16);
  LoadHarness h;
  h.dialogs.itemAnswers.push_back(c.answer);
  // A prior signal with its own rate and FFT settings, for Cancel to leave in place.
  putSamples(h.store, {1, 2, 3});
  h.store.sampleRate = 11025;
  h.store.fftSize = 256;
  h.store.shiftDivisor = 4;
  const SignalStore before = h.store;

  // Neither Cancel nor an item that does not exist throws; the load just ends.
  EXPECT_EQ(errorOf([&] { openSoundFile(h.store, path, h.context); }), "(no error)");

  // The question lists each channel and then the mean, so for three channels the mean is item 3.
  std::vector<std::string> log = {
      "choose: Выбор канала | Каналов в файле: 3. Показать: | Канал 1 / Канал 2 / Канал 3 / Среднее всех каналов | 3"};
  // With no samples to expect, the question is the only call and the store must equal its copy.
  if (!c.samples) {
    EXPECT_EQ(h.dialogs.log(), log);
    EXPECT_EQ(storeDifferences(h.store, before), "");
    return;
  }
  // Four frames at 16000 Hz show a duration of 0.
  log.push_back("message: " + report("FLAC (Free Lossless Audio Codec), Signed 16 bit PCM", 3, "16", 16000, "0", 4) +
                c.channelLine);
  log.push_back("makeFFT fftData=512 fftSize=0 shiftDivisor=0");
  log.push_back("showFFT");
  EXPECT_EQ(h.dialogs.log(), log);
  EXPECT_EQ(storedSamples(h.store), *c.samples);
  EXPECT_EQ(h.store.sampleCount, 4);
  EXPECT_EQ(h.store.sampleRate, 16000);
}

// Third gives 32767 and -32767 as written. Mean gives (100 - 200 + 7) / 3 = -31, 7 / 3 rounded to
// 2, 32767, and -98303 / 3 = -32767.67 rounded to -32768. Item 4 is past the list and, like
// Cancel, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelChoice,
    testing::Values(ChannelCase{"First", 0, std::vector<std::int16_t>{100, 1, 32767, -32768}, "Канал=1\r"},
                    ChannelCase{"Second", 1, std::vector<std::int16_t>{-200, 2, 32767, -32768}, "Канал=2\r"},
                    ChannelCase{"Third", 2, std::vector<std::int16_t>{7, 4, 32767, -32767}, "Канал=3\r"},
                    ChannelCase{"Mean", 3, std::vector<std::int16_t>{-31, 2, 32767, -32768}, "Канал=среднее\r"},
                    ChannelCase{"Cancel", std::nullopt, std::nullopt, ""},
                    ChannelCase{"NoSuchItem", 4, std::nullopt, ""}),
    testing_support::CaseName());

TEST(SoundFileLoader, AsksNothingOfAMonoFile) {
  TempDir dir;
  const std::string path = writeSound(dir.path("mono.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000,
                                      std::vector<std::int32_t>{3, 2, 1}, 16);
  LoadHarness h;
  openSoundFile(h.store, path, h.context);
  // A mono file skips the channel question, so the first call is already the report message; rfind
  // at position 0 tests the prefix.
  ASSERT_FALSE(h.dialogs.log().empty());
  EXPECT_EQ(h.dialogs.log()[0].rfind("message: ", 0), 0u);
  EXPECT_EQ(storedSamples(h.store), (std::vector<std::int16_t>{3, 2, 1}));
}

// --- A length declared but not there -------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
// Set only when the build defines __SANITIZE_ADDRESS__.
constexpr bool kSanitized = false;
#endif

// Exits 0 when the file loads its real samples with the address space capped below what the
// declared length would take.
[[noreturn]] void loadUnderCap(const std::string& path) {
  LoadHarness h;
  // 1 GiB of address space, below the 4 GiB that 2^31 - 1 claimed 16-bit samples would need.
  const rlimit cap{1u << 30, 1u << 30};
  // The cap binds only the calling process, here the death test's child.
  setrlimit(RLIMIT_AS, &cap);
  const std::string error = errorOf([&] { openSoundFile(h.store, path, h.context); });
  // Loaded means all 80000 real samples are there, with sample 1 equal to 7919, the value the
  // fixture wrote at index 1.
  const bool loaded = h.store.sampleCount == 80000 && storedSamples(h.store).size() == 80000 &&
                      storedSamples(h.store)[1] == 7919;
  // The result travels as the exit code, the only thing EXPECT_EXIT checks of the child.
  std::exit(error == "(no error)" && loaded ? 0 : 1);
}

// A FLAC file whose header claims 2^31 - 1 samples holds 80 000: a system that will not set aside
// 4 GiB for the claim still loads them, and no store keeps room for the claim.
TEST(SoundFileLoaderDeathTest, AClaimBeyondMemoryStillLoadsWhatIsThere) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space cap";
  TempDir dir;
  std::vector<std::int32_t> values;
  // (i * 7919) % 20000 stays within 16 bits and changes from sample to sample.
  for (int i = 0; i < 80000; ++i) values.push_back((i * 7919) % 20000);
  const std::string path = writeSound(dir.path("claim.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, values, 16);
  {
    // STREAMINFO's total sample count: the low four bits of byte 21 and bytes 22 to 25, big-endian.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The high nibble of byte 21 is kept. Its low nibble and the next four bytes become 0, 7F, FF,
    // FF and FF, so the count reads 2^31 - 1.
    char byte21 = 0;
    file.seekg(21);
    file.get(byte21);
    file.seekp(21);
    const char claim[] = {static_cast<char>(byte21 & 0xF0), 0x7F, '\xFF', '\xFF', '\xFF'};
    file.write(claim, sizeof claim);
  }
  // Runs loadUnderCap in a child process, so the cap and the exit end only that child. Exit code 0
  // means it loaded.
  EXPECT_EXIT(loadUnderCap(path), testing::ExitedWithCode(0), "");
}

// --- Files that cannot be read --------------------------------------------------------------------

using MakeFile = std::function<std::string(const TempDir&)>;

// How to make the file, and the error the load must throw for it.
struct UnreadableCase {
  const char* name;
  MakeFile file;
  const char* error;  // exact; "{path}" stands for the file's full path
};

// A valid mono FLAC file of 80000 frames, for the cases below to truncate.
std::string validFlac(const TempDir& dir) {
  std::vector<std::int32_t> values;
  for (int i = 0; i < 80000; ++i) values.push_back((i * 7919) % 20000);
  return writeSound(dir.path("good.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, values, 16);
}

// Makes a file, then truncates it to size bytes.
MakeFile cutTo(std::function<std::string(const TempDir&)> make, std::uintmax_t size) {
  return [=](const TempDir& dir) {
    const std::string path = make(dir);
    std::filesystem::resize_file(path, size);
    return path;
  };
}

// Makes a file, then shortens it by the given number of bytes.
MakeFile cutBy(std::function<std::string(const TempDir&)> make, std::uintmax_t bytes) {
  return [=](const TempDir& dir) {
    const std::string path = make(dir);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - bytes);
    return path;
  };
}

// A file holding exactly the given text.
MakeFile bytes(const std::string& name, const std::string& content) {
  return [=](const TempDir& dir) {
    return dir.write(name, std::vector<std::uint8_t>(content.begin(), content.end()));
  };
}

// A mono Vorbis file of 44100 frames at 44100 Hz, for the cases below to truncate.
std::string vorbisTone(const TempDir& dir) {
  std::vector<double> values(44100);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * std::sin(0.06 * static_cast<double>(i));
  return writeSound(dir.path("tone.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, values);
}

class UnreadableFile : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFile, GivesTheReasonAndKeepsTheLoadedSignal) {
  const UnreadableCase& c = GetParam();
  TempDir dir;
  const std::string path = c.file(dir);
  LoadHarness h;
  // A loaded and analysed signal, so that any change a failed load made would show in
  // storeDifferences.
  putSamples(h.store, {5, 6, 7, 8});
  h.store.sampleRate = 8000;
  h.store.fftSize = 512;
  h.store.shiftDivisor = 2;
  h.store.fftData.assign(1024, 0.25);
  h.store.columnCount = 1;
  const SignalStore before = h.store;

  std::string expected = c.error;
  // Replaces the first {path} in the message with the file's full path.
  if (const std::size_t at = expected.find("{path}"); at != std::string::npos) expected.replace(at, 6, path);
  EXPECT_EQ(errorOf([&] { openSoundFile(h.store, path, h.context); }), expected);
  // The failure comes before any dialog, the report included.
  EXPECT_TRUE(h.dialogs.log().empty()) << testing::PrintToString(h.dialogs.log());
  EXPECT_EQ(storeDifferences(h.store, before), "");
}

// Missing and Folder fail at the open, with the system's text after the quoted path; the other
// files open but the reader refuses them with its own reason. A FLAC cut to 30 bytes is refused
// for its encoding, and one cut to 3000 bytes as damaged or truncated.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableFile,
    testing::Values(
        UnreadableCase{"Missing", [](const TempDir& dir) { return dir.path("nothing here.flac"); },
                       "Cannot open file \"{path}\". No such file or directory"},
        UnreadableCase{"Folder",
                       [](const TempDir& dir) {
                         std::filesystem::create_directory(dir.path("a folder.flac"));
                         return dir.path("a folder.flac");
                       },
                       "Cannot open file \"{path}\". Is a directory"},
        UnreadableCase{"Empty", bytes("empty.flac", ""), "Не удалось прочитать звуковой файл: формат файла не распознан"},
        UnreadableCase{"Text", bytes("words.wav", "not a sound at all, only words"),
                       "Не удалось прочитать звуковой файл: формат файла не распознан"},
        // A FIFO reads as empty: the open does not wait for a writer.
        UnreadableCase{"Fifo",
                       [](const TempDir& dir) {
                         const std::string path = dir.path("pipe.flac");
                         // A failed mkfifo throws, failing the case instead of testing a path with
                         // no file.
                         if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
                         return path;
                       },
                       "Не удалось прочитать звуковой файл: формат файла не распознан"},
        UnreadableCase{"FlacHeaderOnly", cutTo(validFlac, 30),
                       "Не удалось прочитать звуковой файл: кодировка звука в этом файле не поддерживается"},
        UnreadableCase{"FlacCutInItsFirstBlock", cutTo(validFlac, 3000),
                       "Не удалось прочитать звуковой файл: файл повреждён или обрезан"},
        UnreadableCase{"OggCutInItsHeaders", cutTo(vorbisTone, 100),
                       "Не удалось прочитать звуковой файл: файл повреждён или обрезан"},
        // Without its last page libsndfile cannot tell the length, and reads nothing: not a
        // recording of 2^63 - 1 samples, and not an empty one either.
        UnreadableCase{"OggCutInItsLastPage", cutBy(vorbisTone, 100),
                       "Не удалось прочитать звуковой файл: ни одного отсчёта не прочитано"}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
