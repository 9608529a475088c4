// A read the user cancels is a load that never happened: no box after it, and the signal on
// screen stays exactly as it was. Also the piecewise reader itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "support/case_names.h"
#include "support/store_differences.h"
#include "signal/raw_data_loader.h"
#include "signal/sample_reading.h"
#include "signal/wav_loader.h"

namespace spectrum {
namespace {

using testing_support::LoadHarness;
using testing_support::storeDifferences;
using testing_support::TempDir;

// A canonical mono 16-bit WAV file of count samples, value i at index i.
std::vector<std::uint8_t> waveOf(std::int32_t count) {
  const auto le32 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F'};
  le32(bytes, 36 + 2 * count);
  for (const char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<std::uint8_t>(c));
  le32(bytes, 16);
  bytes.insert(bytes.end(), {1, 0, 1, 0});
  le32(bytes, 8000);
  le32(bytes, 16000);
  bytes.insert(bytes.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a'});
  le32(bytes, 2 * count);
  for (std::int32_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((i >> 8) & 0xFF));
  }
  return bytes;
}

class CancelledRead : public testing::TestWithParam<bool> {};

TEST_P(CancelledRead, LeavesTheLoadedSignalAndShowsNothingMore) {
  const bool raw = GetParam();
  TempDir dir;
  LoadHarness h;
  h.dialogs.inputAnswers.push_back("8000");
  openDataFile(h.store, dir.write("previous.dat", {7, 0, 8, 0, 9, 0}), h.context);
  const SignalStore before = h.store;
  h.dialogs.calls.clear();

  // Large enough for several pieces: the cancel comes after the first.
  const std::string path = dir.write(raw ? "big.dat" : "big.wav", waveOf(20'000'000));
  h.dialogs.cancelAt = 1;
  h.dialogs.inputAnswers.push_back("44100");
  if (raw) {
    openDataFile(h.store, path, h.context);
  } else {
    EXPECT_EQ(openWaveFile(h.store, path, h.context), LoadOutcome::kCancelled);
  }

  // The rate question or the header report, and nothing after the cancelled read.
  EXPECT_EQ(h.dialogs.kinds(), std::vector<std::string>{raw ? "input" : "message"});
  EXPECT_EQ(storeDifferences(h.store, before), "");
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, CancelledRead, testing::Values(false, true),
                         testing_support::caseNamesBy([](bool raw) { return raw ? "Raw" : "Wave"; }));

TEST(ReadSamples, ReportsEveryPieceAndZeroFillsPastTheEnd) {
  TempDir dir;
  std::vector<std::uint8_t> bytes = waveOf(9'000'000);
  bytes.push_back(0x34);  // half a sample past the last whole one
  const ReadOnlyFile file(dir.write("x.wav", bytes));
  struct Progress : TaskProgress {
    std::vector<std::int64_t> done;
    std::int64_t total = 0;
    void report(std::int64_t d, std::int64_t t) override {
      done.push_back(d);
      total = t;
    }
    bool stopRequested() const override { return false; }
  } progress;

  const std::optional<SampleRead> read = readSamples(file, 44, 9'000'002, progress);

  ASSERT_TRUE(read);
  EXPECT_EQ(read->bytesRead, 2u * 9'000'000 + 1);
  EXPECT_EQ(read->samples[8'999'999], static_cast<std::int16_t>(8'999'999 & 0xFFFF));
  EXPECT_EQ(read->samples[9'000'000], 0x34);  // the half sample keeps its low byte
  EXPECT_EQ(read->samples[9'000'001], 0);
  EXPECT_GE(progress.done.size(), 2u);
  EXPECT_TRUE(std::is_sorted(progress.done.begin(), progress.done.end()));
  EXPECT_EQ(progress.total, 2 * 9'000'002);
}

}  // namespace
}  // namespace spectrum
