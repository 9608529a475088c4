/*
 * Checks the WAV loader from the file bytes to the stored signal. Each test builds a file with
 * waveBytes, opens it with openWaveFile into a LoadHarness's store, and compares the outcome, the
 * dialog log and the stored samples. The log holds the header report first, then the transform
 * calls kLoaded or kReloaded. A rejected or failing load must leave the store exactly as before,
 * which storeDifferences confirms by returning an empty text. Tables cover the duration text, the
 * signed sample rate, the sample count taken from the header and tagText, and a death test loads a
 * huge claimed size under an address-space cap.
 */
#include "signal/wav_loader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "signal/tag_text.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "support/store_differences.h"
#include "support/wave_bytes.h"

namespace spectrum {
namespace {

using testing_support::CaseName;
using testing_support::storedSamples;
using testing_support::caseNamesBy;
using testing_support::errorOf;
using testing_support::LoadHarness;
using testing_support::storeDifferences;
using testing_support::TempDir;
using testing_support::waveBytes;
using testing_support::WaveFields;

// Copies the bytes waveBytes gives for an empty payload into a fixed-size header. They must number
// no more than kWaveHeaderSize, and any shortfall stays zero.
std::array<std::uint8_t, kWaveHeaderSize> headerBytes(const WaveFields& fields) {
  const std::vector<std::uint8_t> bytes = waveBytes(fields, {});
  std::array<std::uint8_t, kWaveHeaderSize> header{};
  std::copy(bytes.begin(), bytes.end(), header.begin());
  return header;
}

// The report from its nine values, in line order.
std::string report(const std::array<std::string, 9>& values) {
  // Each label is followed by its value and "\r", in this fixed order; for example, the last line
  // reads "Длина (байт)=96000\r".
  static const std::array<std::string, 9> labels = {"Маркер1=", "Маркер2=", "Маркер3=",
                                                    "Маркер4=", "Каналов=", "Бит=",
                                                    "Дискретизация=", "Продолжительность (с)=",
                                                    "Длина (байт)="};
  std::string text;
  // The last line ends in "\r" too.
  for (std::size_t i = 0; i < values.size(); ++i) text += labels[i] + values[i] + "\r";
  return text;
}

std::string rejection(const std::array<std::string, 9>& values) {
  // report already ends in "\r", so one more gives an empty line before the refusal.
  return "message: " + report(values) + "\rФайл не подходит по формату!";
}

// The two calls that follow the report on each load; a reload differs only in fftData, which is
// sized from the previous load's transform.
const std::vector<std::string> kLoaded = {"makeFFT fftData=0 fftSize=0 shiftDivisor=0", "showFFT"};
const std::vector<std::string> kReloaded = {"makeFFT fftData=1024 fftSize=0 shiftDivisor=0", "showFFT"};

TEST(WavLoader, CanonicalOneSecondFileReportsAndLoadsEverySample) {
  TempDir dir;
  // Samples are little-endian pairs. Bytes 0x34, 0x92 give 0x9234, a negative value. Bytes 2 and 3
  // follow the pattern i*7+3, giving 17 and 24. Bytes 0xFF, 0x7F give 32767.
  std::vector<std::uint8_t> payload(96000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + 3);
  payload[0] = 0x34;
  payload[1] = 0x92;
  payload[95998] = 0xFF;
  payload[95999] = 0x7F;
  const std::string file = dir.write("one second.wav", waveBytes({.dataSize = 96000}, payload));

  LoadHarness h;
  EXPECT_EQ(openWaveFile(h.store, file, h.context), LoadOutcome::kLoaded);

  // The default WaveFields give 1 channel, 16 bits and 48000 Hz; 96000 bytes at the default byte
  // rate is one second.
  std::vector<std::string> expected = {
      "message: Маркер1=RIFF\rМаркер2=WAVE\rМаркер3=fmt \rМаркер4=data\rКаналов=1\rБит=16\r"
      "Дискретизация=48000\rПродолжительность (с)=1\rДлина (байт)=96000\r"};
  expected.insert(expected.end(), kLoaded.begin(), kLoaded.end());
  EXPECT_EQ(h.dialogs.log(), expected);
  // 96000 bytes at 2 bytes a sample give 48000 samples.
  EXPECT_EQ(h.store.sampleCount, 48000);
  EXPECT_EQ(h.store.sampleRate, 48000);
  const std::vector<std::int16_t> samples = storedSamples(h.store);
  ASSERT_EQ(samples.size(), 48000u);
  EXPECT_EQ(samples[0], static_cast<std::int16_t>(0x9234));
  EXPECT_EQ(samples[1], static_cast<std::int16_t>(17 | 24 << 8));
  EXPECT_EQ(samples[47999], 32767);
}

struct DurationCase {
  const char* name;
  std::uint32_t dataSize;
  std::uint32_t byteRate;
  const char* separator;
  const char* duration;
  bool accepted;
};

class WavDuration : public testing::TestWithParam<DurationCase> {};

// The duration is dataSize / byteRate, truncated to milliseconds, with trailing zeros dropped and
// the case's separator used. Both fields are read as signed 32-bit values: 0xFFFE8900 is -96000,
// so 96000 / -96000 = -1. 0x80000000 / -1 gives 2147483648, which shows the division is not done
// in 32 bits.
TEST_P(WavDuration, IsTruncatedMillisecondsWithoutOverflow) {
  const DurationCase& c = GetParam();
  const WaveHeader header = parseWaveHeader(headerBytes({.byteRate = c.byteRate, .dataSize = c.dataSize}));
  EXPECT_EQ(headerReport(header, c.separator),
            report({"RIFF", "WAVE", "fmt ", "data", "1", "16", "48000", c.duration,
                    std::to_string(static_cast<std::int32_t>(c.dataSize))}));
  // In this table a header is refused exactly when dataSize has its top bit set; a zero or
  // negative byte rate does not matter.
  EXPECT_EQ(headerAccepted(header), c.accepted);
}

// 149952 / 96000 = 1.562 exactly. 95 / 96000 truncates to 0. 0x80000000 / 0x80000000, both read as
// INT32_MIN, gives 1. 0xFFFFFFFF / 100, read as -1 / 100, gives -0.01.
INSTANTIATE_TEST_SUITE_P(
    Table, WavDuration,
    testing::Values(DurationCase{"JustOverAMillisecond", 100, 96000, ",", "0,001", true},
                    DurationCase{"ThreeBytesASecond", 1000, 3, ",", "333,333", true},
                    DurationCase{"HalfASecond", 1, 2, ",", "0,5", true},
                    DurationCase{"WholeMilliseconds", 149952, 96000, ",", "1,562", true},
                    DurationCase{"UnderAMillisecond", 95, 96000, ",", "0", true},
                    // Byte rate stored as -96000: a negative duration, and the header still passes.
                    DurationCase{"NegativeByteRate", 96000, 0xFFFE8900u, ",", "-1", true},
                    // No byte rate: no duration, and the test of the header is not affected.
                    DurationCase{"NoByteRate", 96000, 0, ",", "", true},
                    DurationCase{"LargestSizeOneByteASecond", 0x7FFFFFFFu, 1, ".", "2147483647", true},
                    DurationCase{"LargestSizeByteRateMinusOne", 0x7FFFFFFFu, 0xFFFFFFFFu, ".", "-2147483647", true},
                    DurationCase{"SmallestSizeByteRateMinusOne", 0x80000000u, 0xFFFFFFFFu, ".", "2147483648", false},
                    DurationCase{"SmallestSizeSmallestByteRate", 0x80000000u, 0x80000000u, ".", "1", false},
                    DurationCase{"SizeMinusOne", 0xFFFFFFFFu, 100, ".", "-0.01", false}),
    CaseName());

struct RejectedCase {
  const char* fault;
  WaveFields fields;
  std::size_t payloadSize;
  std::array<std::string, 9> report;
};

class WavRejected : public testing::TestWithParam<RejectedCase> {};

// A good file is loaded first so that there is a previous signal to keep. After the bad file, the
// only dialog must be the rejection, and the store must be unchanged.
TEST_P(WavRejected, ShowsTheReportAndKeepsThePreviousSignal) {
  const RejectedCase& c = GetParam();
  TempDir dir;
  LoadHarness h;
  openWaveFile(h.store, dir.write("good.wav", waveBytes({.dataSize = 8}, {1, 0, 2, 0, 3, 0, 4, 0})), h.context);
  // A copy taken before the bad load; storeDifferences compares against it field by field.
  const SignalStore before = h.store;
  // Clearing the calls leaves only the bad load's dialogs in the log.
  h.dialogs.calls.clear();

  const std::string bad = dir.write("bad.wav", waveBytes(c.fields, std::vector<std::uint8_t>(c.payloadSize, 9)));
  EXPECT_EQ(openWaveFile(h.store, bad, h.context), LoadOutcome::kRejected);

  EXPECT_EQ(h.dialogs.log(), std::vector<std::string>{rejection(c.report)});
  EXPECT_EQ(storeDifferences(h.store, before), "");
}

// data_size_all_ones shows -1 as the length, and -1 / 96000 truncates to a duration of 0. A zero
// byte ends a tag's text early, so "RI\0F" is reported as "RI".
INSTANTIATE_TEST_SUITE_P(
    Table, WavRejected,
    testing::Values(
        RejectedCase{"stereo", {.channels = 2, .dataSize = 96000}, 16,
                     {"RIFF", "WAVE", "fmt ", "data", "2", "16", "48000", "1", "96000"}},
        RejectedCase{"eight_bit", {.bits = 8, .dataSize = 96000}, 16,
                     {"RIFF", "WAVE", "fmt ", "data", "1", "8", "48000", "1", "96000"}},
        RejectedCase{"lower_case_riff", {.riff = "riff", .dataSize = 96000}, 16,
                     {"riff", "WAVE", "fmt ", "data", "1", "16", "48000", "1", "96000"}},
        // A chunk before the data chunk: its identifier and length take the data chunk's place.
        RejectedCase{"list_chunk_before_data", {.data = "LIST", .dataSize = 26}, 26 + 8 + 16,
                     {"RIFF", "WAVE", "fmt ", "LIST", "1", "16", "48000", "0", "26"}},
        RejectedCase{"zero_byte_cuts_tag", {.riff = std::string("RI\0F", 4), .dataSize = 96000}, 16,
                     {"RI", "WAVE", "fmt ", "data", "1", "16", "48000", "1", "96000"}},
        RejectedCase{"zero_byte_cuts_data_tag", {.data = std::string("da\0a", 4), .dataSize = 96000}, 16,
                     {"RIFF", "WAVE", "fmt ", "da", "1", "16", "48000", "1", "96000"}},
        RejectedCase{"empty_data", {.dataSize = 0}, 0,
                     {"RIFF", "WAVE", "fmt ", "data", "1", "16", "48000", "0", "0"}},
        RejectedCase{"data_size_all_ones", {.dataSize = 0xFFFFFFFFu}, 16,
                     {"RIFF", "WAVE", "fmt ", "data", "1", "16", "48000", "0", "-1"}}),
    caseNamesBy([](const RejectedCase& c) { return c.fault; }));

struct SamplesCase {
  const char* fault;
  std::uint32_t dataSize;
  std::vector<std::uint8_t> payload;
  std::vector<std::int16_t> samples;
};

class WavSamples : public testing::TestWithParam<SamplesCase> {};

// The sample count is dataSize / 2, taken from the header alone. An odd last byte is dropped, and
// bytes the file lacks read as zero. For dataSize 10 with bytes 01 02 03 that gives 5 samples:
// 0x0201, then 3 with its missing high byte as 0, then three zeros. Bytes past dataSize are
// ignored, and dataSize 1 is a loaded signal of zero samples.
TEST_P(WavSamples, CountComesFromTheHeaderAndMissingBytesAreZero) {
  const SamplesCase& c = GetParam();
  TempDir dir;
  LoadHarness h;
  EXPECT_EQ(openWaveFile(h.store, dir.write("x.wav", waveBytes({.dataSize = c.dataSize}, c.payload)), h.context),
            LoadOutcome::kLoaded);

  // Three calls: the report, then the two calls of kLoaded.
  ASSERT_EQ(h.dialogs.calls.size(), 3u);
  const std::vector<std::string> log = h.dialogs.log();
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()), kLoaded);
  EXPECT_EQ(storedSamples(h.store), c.samples);
  EXPECT_EQ(h.store.sampleCount, static_cast<std::int32_t>(c.samples.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WavSamples,
    testing::Values(SamplesCase{"one_byte_of_data_is_an_empty_signal", 1, {0x11}, {}},
                    SamplesCase{"odd_last_byte_ignored", 9, {1, 0, 2, 0, 3, 0, 4, 0, 5}, {1, 2, 3, 4}},
                    SamplesCase{"file_ends_inside_a_sample", 10, {0x01, 0x02, 0x03}, {0x0201, 3, 0, 0, 0}},
                    SamplesCase{"file_ends_at_the_header", 6, {}, {0, 0, 0}},
                    SamplesCase{"trailing_bytes_after_the_data", 2, {0xFF, 0xFF, 7, 7}, {-1}}),
    caseNamesBy([](const SamplesCase& c) { return c.fault; }));

struct RateCase {
  const char* name;
  std::uint32_t stored;
  std::int32_t sampleRate;
};

class WavRate : public testing::TestWithParam<RateCase> {};

// The stored rate is shown in the report and stored as a signed 32-bit value with no check, so
// 0x80000000 becomes INT32_MIN and 0xFFFFFFFF becomes -1, and the load still reaches its report.
TEST_P(WavRate, IsTakenOverUncheckedAsSigned) {
  TempDir dir;
  LoadHarness h;
  openWaveFile(h.store, dir.write("x.wav", waveBytes({.rate = GetParam().stored, .dataSize = 2}, {0, 0})), h.context);
  ASSERT_FALSE(h.dialogs.calls.empty());
  EXPECT_NE(h.dialogs.log()[0].find("Дискретизация=" + std::to_string(GetParam().sampleRate) + "\r"),
            std::string::npos);
  EXPECT_EQ(h.store.sampleRate, GetParam().sampleRate);
}

INSTANTIATE_TEST_SUITE_P(Table, WavRate,
                         testing::Values(RateCase{"Zero", 0, 0}, RateCase{"TopBitOnly", 0x80000000u, INT32_MIN},
                                         RateCase{"AllOnes", 0xFFFFFFFFu, -1}),
                         CaseName());

// Each of these fails before any header report, so no dialog may appear. The store keeps the
// earlier good signal, and the thrown message must match exactly.
TEST(WavLoader, FailuresBeforeTheReportShowNothingAndKeepThePreviousSignal) {
  TempDir dir;
  const std::string good = dir.write("good.wav", waveBytes({.dataSize = 4}, {1, 0, 2, 0}));
  std::vector<std::uint8_t> short43 = waveBytes({.dataSize = 4}, {});
  // Dropping the last byte leaves the file one byte short of a full header, and reading it gives
  // "Stream read error".
  short43.pop_back();
  const std::string shortFile = dir.write("short.wav", short43);
  // A directory with a .wav name, so the open fails with "Is a directory".
  std::filesystem::create_directory(dir.path("folder.wav"));
  const std::string missingRelative = "no-such-recording-31f6c2.wav";

  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {shortFile, "Stream read error"},
      {dir.path("missing.wav"), "Cannot open file \"" + dir.path("missing.wav") + "\". No such file or directory"},
      {missingRelative, "Cannot open file \"" + (std::filesystem::current_path() / missingRelative).string() +
                            "\". No such file or directory"},
      {dir.path("folder.wav"), "Cannot open file \"" + dir.path("folder.wav") + "\". Is a directory"},
  };

  LoadHarness h;
  openWaveFile(h.store, good, h.context);
  const SignalStore before = h.store;
  h.dialogs.calls.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf([&] { openWaveFile(h.store, c.name, h.context); }), c.message);
    EXPECT_TRUE(h.dialogs.calls.empty());
    EXPECT_EQ(storeDifferences(h.store, before), "");
  }
}

TEST(WavLoader, CyrillicPathWithSpacesLoads) {
  TempDir dir;
  const std::string file = dir.write("мои записи/Запись голоса 1.wav", waveBytes({.dataSize = 4}, {5, 0, 6, 0}));
  LoadHarness h;
  openWaveFile(h.store, file, h.context);
  // Bytes 5,0 and 6,0 are the little-endian samples 5 and 6.
  EXPECT_EQ(storedSamples(h.store), (std::vector<std::int16_t>{5, 6}));
}

// The first log entry, the report, is skipped; the reload's fftData of 1024 shows the work buffer
// sized from the first load's transform.
TEST(WavLoader, SecondLoadSizesTheWorkBufferForTheOldTransformSize) {
  TempDir dir;
  const std::string file = dir.write("x.wav", waveBytes({.dataSize = 4}, {5, 0, 6, 0}));
  LoadHarness h;
  openWaveFile(h.store, file, h.context);
  h.dialogs.calls.clear();
  openWaveFile(h.store, file, h.context);
  const std::vector<std::string> log = h.dialogs.log();
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()), kReloaded);
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's shadow memory needs far more address space than the 1 GiB cap allows.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Exits 0 when huge loads with the address space capped below what its claim would take, reading
// its one sample and zeros past it.
[[noreturn]] void loadHugeUnderCap(const std::string& huge) {
  // Runs in the child process of EXPECT_EXIT, so the cap does not reach the other tests. A claimed
  // size of 0x7FFFFFFF bytes gives 1073741823 samples, about 2 GB of int16, well above the cap.
  // The load succeeds only if it does not allocate them.
  LoadHarness h;
  const rlimit cap{1u << 30, 1u << 30};
  setrlimit(RLIMIT_AS, &cap);
  const std::string message = errorOf([&] { openWaveFile(h.store, huge, h.context); });
  // Both start at 7, so a sample that is never read fails the check.
  std::int16_t ends[2] = {7, 7};
  if (h.store.samples) {
    h.store.samples->read(0, 1, &ends[0]);
    h.store.samples->read(h.store.sampleCount - 1, 1, &ends[1]);
  }
  // Exit code 0 needs a load with no error and the full claimed count. The first sample must be
  // the 1 from the payload {1, 0}, and the last, far past the file's end, must read as 0.
  std::exit(message == "(no error)" && h.store.sampleCount == 0x7FFFFFFF / 2 && ends[0] == 1 && ends[1] == 0 ? 0 : 1);
}

// A header may claim 2 GB in a tiny file: the samples are read where they lie, so the claim costs
// no memory, and what the file does not hold reads as silence.
TEST(WavLoaderDeathTest, HugeClaimInATinyFileCostsNoMemory) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space cap";
  TempDir dir;
  const std::string huge = dir.write("huge.wav", waveBytes({.dataSize = 0x7FFFFFFFu}, {1, 0}));
  // The empty pattern accepts any output; only exit code 0 counts.
  EXPECT_EXIT(loadHugeUnderCap(huge), testing::ExitedWithCode(0), "");
}

struct TagCase {
  const char* name;
  std::array<std::uint8_t, 4> bytes;
  const char* text;
};

class WavTagText : public testing::TestWithParam<TagCase> {};

// tagText turns the four tag bytes into text. It stops at the first zero byte, shows control
// bytes, 0x7F included, as '?', and maps bytes above 0x7F as the table expects, where a byte
// without a character also becomes '?'.
TEST_P(WavTagText, StopsAtZeroReadsCyrillicAndMasksControls) {
  EXPECT_EQ(tagText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, WavTagText,
                         testing::Values(TagCase{"Riff", {'R', 'I', 'F', 'F'}, "RIFF"},
                                         TagCase{"EndsInABlank", {'f', 'm', 't', ' '}, "fmt "},
                                         TagCase{"ZeroInside", {'R', 'I', 0, 'F'}, "RI"},
                                         TagCase{"ZeroFirst", {0, 'I', 'F', 'F'}, ""},
                                         TagCase{"Cyrillic", {0xC0, 0xFF, 0xA8, 0xB9}, "АяЁ№"},
                                         TagCase{"UpperHalfSigns", {0x88, 0x98, 0x97, 0xA0}, "€?—\u00A0"},
                                         TagCase{"ControlsMasked", {'a', '\r', 0x7F, 0x01}, "a???"}),
                         CaseName());

}  // namespace
}  // namespace spectrum
