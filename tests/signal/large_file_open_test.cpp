// Opening a long recording reads nothing but its header.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "load_test_support.h"
#include "support/case_names.h"
#include "signal/raw_data_loader.h"
#include "signal/wav_loader.h"
#include "view/spectrogram_view.h"

namespace spectrum {
namespace {

using testing_support::LoadHarness;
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

class LargeFileOpen : public testing::TestWithParam<bool> {};

// Nothing is read at the open: no progress to sit through, nothing to cancel; the samples are read
// where they lie once they are needed, and a failed open leaves the signal on screen as it was.
TEST_P(LargeFileOpen, ReadsNothingUntilTheSamplesAreNeeded) {
  const bool raw = GetParam();
  TempDir dir;
  LoadHarness h;
  h.dialogs.inputAnswers.push_back("8000");
  openDataFile(h.store, dir.write("previous.dat", {7, 0, 8, 0, 9, 0}), h.context);
  h.dialogs.calls.clear();
  h.dialogs.tasksRun = 0;

  const std::string path = dir.write(raw ? "big.dat" : "big.wav", waveOf(20'000'000));
  h.dialogs.inputAnswers.push_back("44100");
  if (raw) {
    openDataFile(h.store, path, h.context);
  } else {
    EXPECT_EQ(openWaveFile(h.store, path, h.context), LoadOutcome::kLoaded);
  }

  // The rate question or the header report, and no reading task after it.
  ASSERT_FALSE(h.dialogs.kinds().empty());
  EXPECT_EQ(h.dialogs.kinds().front(), raw ? "input" : "message");
  EXPECT_EQ(h.dialogs.tasksRun, 0);
  const std::int64_t first = raw ? 22 : 0;  // the raw file's values begin with the header's bytes
  ASSERT_EQ(h.store.sampleCount, raw ? 20'000'022 : 20'000'000);
  std::int16_t last = 0;
  h.store.samples->read(h.store.sampleCount - 1, 1, &last);
  EXPECT_EQ(last, static_cast<std::int16_t>((20'000'000 - 1) & 0xFFFF));
  std::int16_t sample = 0;
  h.store.samples->read(first + 12345, 1, &sample);
  EXPECT_EQ(sample, 12345);
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, LargeFileOpen, testing::Values(false, true),
                         testing_support::caseNamesBy([](bool raw) { return raw ? "Raw" : "Wave"; }));

// A sparse file of more samples than 32 bits count, with a few known at both ends: opened, shown
// at its end at one column a sample, and read there and at its start.
TEST(SparseRecording, OpensScrollsToItsEndAndReadsBothEnds) {
  TempDir dir;
  const std::int64_t values = (std::int64_t{1} << 31) + 4097;
  const std::string path = dir.write("long.dat", {0x01, 0x00, 0x02, 0x00});
  std::error_code error;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(2 * values), error);
  if (error) GTEST_SKIP() << "no sparse 4 GB file here: " << error.message();
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2 * (values - 2));
    file.write("\x03\x00\x04\x00", 4);
  }
  LoadHarness h;
  SpectrogramView view(h.store, std::size_t{16} << 20, 2);
  h.context.makeFFT = [&] { view.makeFFT(AnalysisSettings{64, 64}, 300, 32); };
  h.context.showFFT = [] {};
  h.dialogs.inputAnswers.push_back("8000");
  openDataFile(h.store, path, h.context);
  ASSERT_EQ(h.store.sampleCount, values);
  ASSERT_EQ(view.frameCount(), values);

  const std::int32_t end = view.geometry().scrollMaximum();
  view.compose(end, h.store.viewImage);
  view.computeNow(end);
  view.compose(end, h.store.viewImage);
  EXPECT_TRUE(view.complete());
  EXPECT_EQ(view.columnsShown(end), (ColumnRange{values - 300, values}));

  std::int16_t ends[4] = {};
  h.store.samples->read(0, 2, ends);
  h.store.samples->read(values - 2, 2, ends + 2);
  EXPECT_EQ(std::vector<std::int16_t>(ends, ends + 4), (std::vector<std::int16_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace spectrum
