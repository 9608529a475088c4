/*
 * Checks openDataFile, which loads a headerless file as signed 16-bit little-endian samples, and
 * ioErrorMessage, which turns an errno code into a message. Each test drives a LoadHarness.
 * Answers queued in its fake dialogs stand in for the user, its log records every dialog and
 * display call in order, and its store receives the signal. A load opens the file, asks for the
 * sampling rate, and on success logs makeFFT and showFFT. A failure at the open or at the rate
 * ends the load before those calls and leaves the store as it was.
 */
#include "signal/raw_data_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "signal/io_error_text.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "support/store_differences.h"

namespace spectrum {
namespace {

using testing_support::errorOf;
using testing_support::storedSamples;
using testing_support::LoadHarness;
using testing_support::storeDifferences;
using testing_support::TempDir;

// The rate question exactly as logged: title, prompt and the offered default of 48000 that a
// context naming no other rate shows.
const std::string kAsked = "input: Введите частоту дискретизации | Частота (Гц) | 48000";

// The log of a successful load: the question, then makeFFT and showFFT. fftData is 0 when the
// harness is fresh and 1024 when LoadedHarness has already loaded, as the tests below expect.
// fftSize and shiftDivisor are logged as 0.
std::vector<std::string> loadedLog(std::size_t oldFftDataSize) {
  return {kAsked, "makeFFT fftData=" + std::to_string(oldFftDataSize) + " fftSize=0 shiftDivisor=0", "showFFT"};
}

// A harness that already holds a loaded and built signal, the one a failed load must keep.
struct LoadedHarness : LoadHarness {
  // Answers 8000 to the rate question and loads three samples, 7, 8 and 9. Clearing the calls
  // afterwards leaves each test's log holding only its own load.
  explicit LoadedHarness(const TempDir& dir) {
    dialogs.inputAnswers.push_back("8000");
    openDataFile(store, dir.write("previous.dat", {7, 0, 8, 0, 9, 0}), context);
    dialogs.calls.clear();
  }
};

// One raw file: fault names the case, bytes are the file's content and values are the samples it
// must load.
struct ValuesCase {
  const char* fault;
  std::vector<std::uint8_t> bytes;
  std::vector<std::int16_t> values;
};

class RawDataValues : public testing::TestWithParam<ValuesCase> {};

// Each load replaces the signal that LoadedHarness holds, even with an empty one, and the sample
// count follows the values loaded.
TEST_P(RawDataValues, AreSigned16BitLittleEndianInFileOrder) {
  TempDir dir;
  LoadedHarness h(dir);
  h.dialogs.inputAnswers.push_back("44100");
  openDataFile(h.store, dir.write("x.dat", GetParam().bytes), h.context);

  EXPECT_EQ(h.dialogs.log(), loadedLog(1024));
  EXPECT_EQ(storedSamples(h.store), GetParam().values);
  EXPECT_EQ(h.store.sampleCount, static_cast<std::int32_t>(GetParam().values.size()));
  EXPECT_EQ(h.store.sampleRate, 44100);
}

// Pairs of bytes are read low byte first: 01 00 is 1, FF 7F is 32767, 00 80 is -32768 and FF FF is
// -1. A trailing odd byte is dropped, so five bytes give two samples. An empty or one-byte file
// loads no samples yet still completes the load.
INSTANTIATE_TEST_SUITE_P(
    Table, RawDataValues,
    testing::Values(ValuesCase{"extremes", {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0xFF, 0xFF}, {1, 32767, -32768, -1}},
                    ValuesCase{"odd_last_byte_ignored", {1, 0, 2, 0, 3}, {1, 2}},
                    ValuesCase{"empty_file", {}, {}}, ValuesCase{"one_byte", {5}, {}}),
    testing_support::caseNamesBy([](const ValuesCase& c) { return c.fault; }));

struct RateCase {
  const char* name;
  std::optional<std::string> answer;  // nothing: the user cancels
  std::int32_t rate;
};

class RawDataRate : public testing::TestWithParam<RateCase> {};

// Whatever integer the user types becomes the rate, with no range check: zero and negative rates
// are stored as given.
TEST_P(RawDataRate, AnyIntegerIsTaken) {
  TempDir dir;
  LoadHarness h;
  // std::nullopt makes the fake input box report Cancel.
  h.dialogs.inputAnswers.push_back(GetParam().answer);
  openDataFile(h.store, dir.write("x.dat", {1, 0}), h.context);
  // A cancelled question still completes the load. Cancel is not a failure; it takes the offered
  // rate.
  EXPECT_EQ(h.dialogs.log(), loadedLog(0));
  EXPECT_EQ(h.store.sampleRate, GetParam().rate);
}

// Cancel takes the offered 48000. A leading blank and a plus sign are accepted, a $ prefix reads
// hexadecimal ($AC44 is 0xAC44, 44100), and the int32 range is accepted down to -2147483648.
INSTANTIATE_TEST_SUITE_P(Table, RawDataRate,
                         testing::Values(RateCase{"CancelledIsTheDefault", std::nullopt, 48000},
                                         RateCase{"LeadingBlank", " 44100", 44100},
                                         RateCase{"PlusSign", "+44100", 44100}, RateCase{"Hexadecimal", "$AC44", 44100},
                                         RateCase{"Negative", "-8000", -8000}, RateCase{"Zero", "0", 0},
                                         RateCase{"SmallestInt32", "-2147483648", INT32_MIN}),
                         testing_support::CaseName());

// An answer that must not parse as an int32.
struct BadRateCase {
  const char* name;
  const char* answer;
};

class RawDataBadRate : public testing::TestWithParam<BadRateCase> {};

// A rejected answer ends the load after the question, with an error that quotes the answer
// exactly, and the signal loaded before stays.
TEST_P(RawDataBadRate, FailsWithTheAnswerAsTypedAndKeepsThePreviousSignal) {
  TempDir dir;
  LoadedHarness h(dir);
  // The copy to compare against: storeDifferences must give an empty string, meaning no field of
  // the two stores differs.
  const SignalStore before = h.store;
  const std::string file = dir.write("x.dat", {1, 0, 2, 0});
  const std::string answer = GetParam().answer;
  h.dialogs.inputAnswers.push_back(answer);

  EXPECT_EQ(errorOf([&] { openDataFile(h.store, file, h.context); }),
            "'" + answer + "' is not a valid integer value");
  // Only the question is logged; no makeFFT or showFFT follows a failure.
  EXPECT_EQ(h.dialogs.log(), std::vector<std::string>{kAsked});
  EXPECT_EQ(storeDifferences(h.store, before), "");

  // The file was closed: it can be renamed and loaded at once.
  const std::string renamed = dir.path("renamed.dat");
  // The same file, renamed right after the failed load, loads at once with a new rate, so the
  // failure left nothing that stands in the way of a later load.
  std::filesystem::rename(file, renamed);
  h.dialogs.inputAnswers.push_back("22050");
  openDataFile(h.store, renamed, h.context);
  EXPECT_EQ(storedSamples(h.store), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(h.store.sampleRate, 22050);
}

// A trailing blank fails although a leading one passes. An empty answer fails. 2147483648, one
// above the int32 maximum, fails rather than wrapping.
INSTANTIATE_TEST_SUITE_P(Table, RawDataBadRate,
                         testing::Values(BadRateCase{"TrailingBlank", "44100 "}, BadRateCase{"Empty", ""},
                                         BadRateCase{"BeyondInt32", "2147483648"}),
                         testing_support::CaseName());

// The window offers the rate typed last; the loader hears every rate an answer gave, and none of
// an answer that is no integer. Cancelling takes the offered rate.
TEST(RawDataLoader, OffersTheGivenRateAndTellsTheRateTaken) {
  TempDir dir;
  LoadHarness h;
  std::vector<std::int32_t> taken;
  // The input box shows this text as its default instead of 48000.
  h.context.offeredRate = "22050";
  // Records, in order, each rate the loader reports taking.
  h.context.rateTaken = [&](std::int32_t rate) { taken.push_back(rate); };
  const std::string file = dir.write("x.dat", {1, 0});

  // Three loads of one file: Cancel takes the offered 22050, $1F40 gives 8000, and '8 kHz' fails.
  h.dialogs.inputAnswers.push_back(std::nullopt);
  openDataFile(h.store, file, h.context);
  h.dialogs.inputAnswers.push_back("$1F40");
  openDataFile(h.store, file, h.context);
  h.dialogs.inputAnswers.push_back("8 kHz");
  EXPECT_EQ(errorOf([&] { openDataFile(h.store, file, h.context); }), "'8 kHz' is not a valid integer value");

  // The offered text stays 22050 for all three questions: it comes from the context's offeredRate,
  // not from the rate taken last.
  EXPECT_EQ(h.dialogs.texts("input"),
            std::vector<std::string>(3, "Введите частоту дискретизации | Частота (Гц) | 22050"));
  // The failed third load reports no rate.
  EXPECT_EQ(taken, (std::vector<std::int32_t>{22050, 8000}));
  // The failed load keeps the 8000 of the second load.
  EXPECT_EQ(h.store.sampleRate, 8000);
}

TEST(RawDataLoader, OpenFailuresComeBeforeTheInputBoxAndKeepThePreviousSignal) {
  TempDir dir;
  const std::string plainFile = dir.write("plain.dat", {1, 0});
  std::filesystem::create_directory(dir.path("folder.dat"));
  // Each path fails at its open: a missing file, a path through a missing folder, a path that
  // treats a regular file as a folder, and a folder itself, each with the message expected for it.
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {dir.path("missing.dat"), "File not found"},
      {dir.path("no such folder/missing.dat"), "Invalid filename"},
      {plainFile + "/inside.dat", "Invalid filename"},
      {dir.path("folder.dat"), "File access denied"},
  };

  LoadedHarness h(dir);
  const SignalStore before = h.store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf([&] { openDataFile(h.store, c.name, h.context); }), c.message);
    // No dialog call at all: the open comes before the rate question, so a bad path never asks for
    // a rate.
    EXPECT_TRUE(h.dialogs.calls.empty());
    EXPECT_EQ(storeDifferences(h.store, before), "");
  }
}

// The loader only reads, so a file nobody may write still loads (as root it is writable anyway;
// the load must not depend on that).
TEST(RawDataLoader, ReadOnlyFileLoads) {
  TempDir dir;
  const std::string file = dir.write("read only.dat", {3, 0, 4, 0});
  // Mode 0444 removes every write bit. ASSERT stops the test if chmod fails, since the file would
  // then not be read-only.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  LoadHarness h;
  openDataFile(h.store, file, h.context);
  EXPECT_EQ(storedSamples(h.store), (std::vector<std::int16_t>{3, 4}));
}

TEST(RawDataLoader, CyrillicPathWithSpacesLoads) {
  TempDir dir;
  LoadHarness h;
  // A subfolder, spaces and non-ASCII letters all in one path.
  openDataFile(h.store, dir.write("мои данные/отсчёты 2.dat", {3, 0, 4, 0}), h.context);
  EXPECT_EQ(storedSamples(h.store), (std::vector<std::int16_t>{3, 4}));
}

// Neither a FIFO without a writer nor an endless device may hold the load up: they have no size.
TEST(RawDataLoader, FifoAndDeviceLoadNoValuesWithoutWaiting) {
  // Opening a FIFO with no writer for reading blocks by default, and reading /dev/zero never
  // reaches an end.
  TempDir dir;
  const std::string fifo = dir.path("pipe.dat");
  // ASSERT stops the test if the FIFO cannot be made.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    // A fresh LoadedHarness for each path, so each load replaces a signal of three samples.
    LoadedHarness h(dir);
    openDataFile(h.store, name, h.context);
    // Both load as empty signals and complete the load without an error.
    EXPECT_EQ(h.store.sampleCount, 0);
    EXPECT_EQ(h.dialogs.log(), loadedLog(1024));
  }
}

// More values than 32 bits count load as any file does, read in place: nothing of the sparse
// 4 GB file is held, and both ends read what the file holds.
TEST(RawDataLoader, MoreValuesThan32BitsCountLoadInPlace) {
  TempDir dir;
  const std::string file = dir.write("huge.dat", {0x34, 0x12});
  std::error_code error;
  // 2^31 + 5 = 2147483653 samples, past the int32 maximum of 2147483647.
  const std::int64_t values = (std::int64_t{1} << 31) + 5;
  // Grows the file to 4294967306 bytes. The added bytes read as zeros, and on a filesystem with
  // sparse files they take no disk space.
  std::filesystem::resize_file(file, static_cast<std::uintmax_t>(2 * values), error);
  // Where the filesystem cannot grow a file that far, the test skips rather than fails.
  if (error) GTEST_SKIP() << "no sparse 4 GB file here: " << error.message();
  LoadedHarness h(dir);
  h.dialogs.inputAnswers.push_back("8000");
  // errorOf yields "(no error)" when the load throws nothing.
  EXPECT_EQ(errorOf([&] { openDataFile(h.store, file, h.context); }), "(no error)");
  ASSERT_EQ(h.store.sampleCount, values);
  // 7 is neither expected value, so a read that writes nothing shows up.
  std::int16_t ends[2] = {7, 7};
  // Reads one sample at each end straight from the loaded source.
  h.store.samples->read(0, 1, &ends[0]);
  h.store.samples->read(values - 1, 1, &ends[1]);
  // Bytes 34 12, read low byte first, give 0x1234.
  EXPECT_EQ(ends[0], 0x1234);
  // The last sample lies in the zero-filled extension.
  EXPECT_EQ(ends[1], 0);
}

struct ErrnoCase {
  int error;
  const char* message;
};

class RawIoErrorMessage : public testing::TestWithParam<ErrnoCase> {};

TEST_P(RawIoErrorMessage, NamesTheConditionOrTheCode) {
  EXPECT_EQ(ioErrorMessage(GetParam().error), GetParam().message);
}

// Related codes share a text, as EACCES, EPERM and EROFS all give "File access denied". EIO and
// ETXTBSY have no text of their own and give "I/O error" followed by their Linux numbers, 5 and
// 26. Cases are named by glibc's strerrorname_np, such as ENOENT.
INSTANTIATE_TEST_SUITE_P(Table, RawIoErrorMessage,
                         testing::Values(ErrnoCase{ENOENT, "File not found"}, ErrnoCase{ENAMETOOLONG, "Invalid filename"},
                                         ErrnoCase{ELOOP, "Invalid filename"}, ErrnoCase{EMFILE, "Too many open files"},
                                         ErrnoCase{ENFILE, "Too many open files"}, ErrnoCase{EACCES, "File access denied"},
                                         ErrnoCase{EPERM, "File access denied"}, ErrnoCase{EROFS, "File access denied"},
                                         ErrnoCase{EIO, "I/O error 5"}, ErrnoCase{ETXTBSY, "I/O error 26"}),
                         testing_support::caseNamesBy([](const ErrnoCase& c) { return strerrorname_np(c.error); }));

}  // namespace
}  // namespace spectrum
