// Hostile and broken input for both loaders, in one table. Each case states the exact error (or
// that the file loads) and the boxes the user saw; a load that fails or is rejected must leave the
// signal loaded before it, its analysis and its images exactly as they were. The window's steps
// after a load run the real builder and composer.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "load_test_support.h"
#include "signal/raw_data_loader.h"
#include "signal/wav_loader.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "support/integer_texts.h"
#include "support/store_differences.h"
#include "support/wave_bytes.h"
#include "view/view_composer.h"

namespace spectrum {
namespace {

using testing_support::errorOf;
using testing_support::putSamples;
using testing_support::storedSamples;
using testing_support::storeDifferences;
using testing_support::TempDir;
using testing_support::waveBytes;

using Bytes = std::vector<std::uint8_t>;

const Bytes kFourSamples = {1, 0, 2, 0, 3, 0, 4, 0};

// The report of a header that differs from the canonical one only in the given values.
std::string report(const std::string& rate, const std::string& seconds, const std::string& dataSize) {
  return "Маркер1=RIFF\rМаркер2=WAVE\rМаркер3=fmt \rМаркер4=data\rКаналов=1\rБит=16\rДискретизация=" + rate +
         "\rПродолжительность (с)=" + seconds + "\rДлина (байт)=" + dataSize + "\r";
}

std::string rejected(const std::string& report) { return report + "\r" + std::string(kWrongFormat); }

const std::string kRateBox = std::string("input: ") + kRateCaption;

enum class Loader { kWave, kData };

struct Loaded {
  std::int32_t count;
  std::int32_t rate;
  std::vector<std::int16_t> firstValues;  // the rest, if any, are 0
};

using MakeFile = std::function<std::string(const TempDir&)>;

struct BadInput {
  std::string name;
  Loader loader;
  MakeFile file;
  std::optional<std::string> answer;  // to the rate box; nothing is Cancel
  std::string error;                  // exact; "{path}" stands for the file's path
  std::vector<std::string> boxes;     // every box shown, in order
  std::optional<Loaded> loaded;       // nothing: the previous signal must be kept
  std::function<void(const std::string& path)> whileBoxOpen;  // the user's world changing meanwhile
};

constexpr const char* kNoError = "(no error)";

MakeFile bytesFile(const std::string& name, const Bytes& bytes) {
  return [=](const TempDir& dir) { return dir.write(name, bytes); };
}

MakeFile fixedPath(const std::string& path) {
  return [=](const TempDir&) { return path; };
}

MakeFile fifo() {
  return [](const TempDir& dir) {
    const std::string path = dir.path("pipe");
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return path;
  };
}

MakeFile folder() {
  return [](const TempDir& dir) {
    const std::string path = dir.path("a folder");
    std::filesystem::create_directory(path);
    return path;
  };
}

BadInput wav(std::string name, MakeFile file, std::string error, std::vector<std::string> boxes,
             std::optional<Loaded> loaded = std::nullopt) {
  return {std::move(name), Loader::kWave, std::move(file), std::nullopt, std::move(error), std::move(boxes),
          std::move(loaded), nullptr};
}

BadInput raw(std::string name, MakeFile file, std::optional<std::string> answer, std::string error,
             std::optional<Loaded> loaded) {
  return {std::move(name), Loader::kData, std::move(file), std::move(answer), std::move(error), {kRateBox},
          std::move(loaded), nullptr};
}

// A data file that fails to open fails before the rate is asked.
BadInput rawUnopened(std::string name, MakeFile file, std::string error) {
  return {std::move(name), Loader::kData, std::move(file), std::nullopt, std::move(error), {}, std::nullopt, nullptr};
}

BadInput rateAnswer(std::string name, std::string answer, std::optional<std::int32_t> rate) {
  const std::string error = rate ? kNoError : "'" + answer + "' is not a valid integer value";
  std::optional<Loaded> loaded;
  if (rate) loaded = Loaded{2, *rate, {1, 32767}};
  return raw("Answer" + name, bytesFile("values.dat", {1, 0, 0xFF, 0x7F}), std::move(answer), error, loaded);
}

std::vector<BadInput> badInputs() {
  std::vector<BadInput> cases;
  const Bytes good = waveBytes({}, kFourSamples);
  const std::string goodReport = report("48000", "0", "8");

  // Every truncation of the header: nothing is shown, nothing changes.
  for (std::size_t size = 0; size < kWaveHeaderSize; ++size) {
    cases.push_back(wav("HeaderCutTo" + std::to_string(size), bytesFile("cut.wav", Bytes(good.begin(), good.begin() + size)),
                        "Stream read error", {}));
  }
  cases.push_back(wav("HeaderAloneLoadsZeros", bytesFile("cut.wav", Bytes(good.begin(), good.begin() + 44)), kNoError,
                      {goodReport}, Loaded{4, 48000, {0, 0, 0, 0}}));

  // Claimed data sizes in files of a few bytes. The 2 GB claim loads 2^30 - 1 samples, the first
  // one its low byte alone; the builder under this test's image limit then refuses the build.
  const Bytes oneByte = {5};
  cases.push_back(wav("ClaimOfNothing", bytesFile("c.wav", waveBytes({.dataSize = 0}, oneByte)), kNoError,
                      {rejected(report("48000", "0", "0"))}));
  cases.push_back(wav("ClaimOfOneByte", bytesFile("c.wav", waveBytes({.dataSize = 1}, oneByte)), kNoError,
                      {report("48000", "0", "1")}, Loaded{0, 48000, {}}));
  // The spectrogram is computed on demand, so even the longest signal loads and shows.
  cases.push_back(wav("ClaimOfTwoGigabytes", bytesFile("c.wav", waveBytes({.dataSize = 0x7FFFFFFF}, oneByte)), kNoError,
                      {report("48000", "22369,621", "2147483647")},
                      Loaded{(1 << 30) - 1, 48000, {5, 0}}));
  cases.push_back(wav("ClaimOf2Pow31IsNegative", bytesFile("c.wav", waveBytes({.dataSize = 0x80000000}, oneByte)), kNoError,
                      {rejected(report("48000", "-22369,621", "-2147483648"))}));
  cases.push_back(wav("ClaimOf2Pow32Minus1IsMinusOne", bytesFile("c.wav", waveBytes({.dataSize = 0xFFFFFFFF}, oneByte)),
                      kNoError, {rejected(report("48000", "0", "-1"))}));

  // Byte rates that would trap or overflow a careless division. None of them decides acceptance.
  cases.push_back(wav("ByteRateZero", bytesFile("b.wav", waveBytes({.byteRate = 0}, kFourSamples)), kNoError,
                      {report("48000", "", "8")}, Loaded{4, 48000, {1, 2, 3, 4}}));
  cases.push_back(wav("ByteRateMinusOne", bytesFile("b.wav", waveBytes({.byteRate = 0xFFFFFFFF}, kFourSamples)), kNoError,
                      {report("48000", "-8", "8")}, Loaded{4, 48000, {1, 2, 3, 4}}));
  cases.push_back(wav("ByteRateMinus2Pow31", bytesFile("b.wav", waveBytes({.byteRate = 0x80000000}, kFourSamples)),
                      kNoError, {report("48000", "0", "8")}, Loaded{4, 48000, {1, 2, 3, 4}}));
  cases.push_back(wav("MostNegativeClaimByMinusOne",
                      bytesFile("b.wav", waveBytes({.byteRate = 0xFFFFFFFF, .dataSize = 0x80000000}, kFourSamples)),
                      kNoError, {rejected(report("48000", "2147483648", "-2147483648"))}));

  // Rates are taken over as stored, 0 and negative ones too.
  cases.push_back(wav("HeaderRateZero", bytesFile("r.wav", waveBytes({.rate = 0}, kFourSamples)), kNoError,
                      {report("0", "0", "8")}, Loaded{4, 0, {1, 2, 3, 4}}));
  cases.push_back(wav("HeaderRateMinusOne", bytesFile("r.wav", waveBytes({.rate = 0xFFFFFFFF}, kFourSamples)), kNoError,
                      {report("-1", "0", "8")}, Loaded{4, -1, {1, 2, 3, 4}}));
  cases.push_back(wav("HeaderRate2Pow31IsNegative", bytesFile("r.wav", waveBytes({.rate = 0x80000000}, kFourSamples)), kNoError,
                      {report("-2147483648", "0", "8")}, Loaded{4, -2147483647 - 1, {1, 2, 3, 4}}));

  // Things that are not files of data. Only regular files are read: a FIFO or a device counts as
  // empty, and its open does not wait for a writer.
  cases.push_back(wav("Folder", folder(), "Cannot open file \"{path}\". Is a directory", {}));
  cases.push_back(wav("Fifo", fifo(), "Stream read error", {}));
  cases.push_back(wav("DevZero", fixedPath("/dev/zero"), "Stream read error", {}));
  cases.push_back(rawUnopened("DataFolder", folder(), "File access denied"));
  cases.push_back(raw("DataFifo", fifo(), std::nullopt, kNoError, Loaded{0, 48000, {}}));
  cases.push_back(raw("DataDevZero", fixedPath("/dev/zero"), std::nullopt, kNoError, Loaded{0, 48000, {}}));

  // The file changes while the user reads the report or types the rate. The samples are read
  // where they lie: a file changed while a box is open is refused, not shown from what it holds
  // now.
  constexpr const char* kChanged = "Файл изменился на диске: {path}";
  BadInput shrunk = wav("TruncatedWhileTheReportIsOpen", bytesFile("t.wav", good), kChanged, {goodReport});
  shrunk.whileBoxOpen = [](const std::string& path) { std::filesystem::resize_file(path, 46); };
  cases.push_back(shrunk);
  BadInput removed = wav("RemovedWhileTheReportIsOpen", bytesFile("t.wav", good), kChanged, {goodReport});
  removed.whileBoxOpen = [](const std::string& path) { std::filesystem::remove(path); };
  cases.push_back(removed);
  BadInput shrunkData = raw("DataTruncatedWhileTheRateIsTyped", bytesFile("t.dat", kFourSamples), std::nullopt,
                            kChanged, std::nullopt);
  shrunkData.whileBoxOpen = [](const std::string& path) { std::filesystem::resize_file(path, 3); };
  cases.push_back(shrunkData);
  BadInput removedData = raw("DataRemovedWhileTheRateIsTyped", bytesFile("t.dat", kFourSamples), std::nullopt,
                             kChanged, std::nullopt);
  removedData.whileBoxOpen = [](const std::string& path) { std::filesystem::remove(path); };
  cases.push_back(removedData);

  // Names the shell and the message must carry unharmed.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Cyrillic", "запись ёж"}, {"Spaces", " lead and  trail "}, {"Quotes", "say \"hi\" it's"}, {"Newline", "two\nlines"}};
  for (const auto& [label, name] : names) {
    cases.push_back(wav("Name" + label, bytesFile(name + ".wav", good), kNoError, {goodReport},
                        Loaded{4, 48000, {1, 2, 3, 4}}));
    cases.push_back(raw("DataName" + label, bytesFile(name + ".dat", kFourSamples), std::nullopt, kNoError,
                        Loaded{4, 48000, {1, 2, 3, 4}}));
    cases.push_back(wav("MissingName" + label, [name](const TempDir& dir) { return dir.path(name + ".wav"); },
                        "Cannot open file \"{path}\". No such file or directory", {}));
    cases.push_back(rawUnopened("DataMissingName" + label,
                                [name](const TempDir& dir) { return dir.path(name + ".dat"); }, "File not found"));
  }

  // Rate answers at every corner of the integer conversion.
  cases.push_back(rateAnswer("Cancel", "48000", 48000));
  cases.back().answer = std::nullopt;
  for (const testing_support::IntegerText& text : testing_support::integerTexts()) {
    cases.push_back(rateAnswer(text.name, text.text, text.value));
  }
  return cases;
}

// The user: records every box and, while one is open, lets the case change the file.
class User : public testing_support::ScriptedDialogs {
 public:
  std::function<void()> whileBoxOpen;
  std::vector<std::string> boxes;

  void showMessage(const std::string& text) override {
    boxes.push_back(text);
    if (whileBoxOpen) whileBoxOpen();
  }
  std::string inputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText) override {
    boxes.push_back("input: " + caption);
    if (whileBoxOpen) whileBoxOpen();
    return ScriptedDialogs::inputBox(caption, prompt, defaultText);
  }
};

// What the window asks of the builder after a load, and a pixel limit for its view.
const BuildRequest kLoadRequest{"512", 0, 40, 20};
constexpr std::uint64_t kTestPixelLimit = std::uint64_t{1} << 22;

// The window's showFFT: only the columns on screen are computed, also for a 2 GB signal.
void composeOnScreenColumns(SignalStore& store) {
  TiledSpectrogram tiles(std::size_t{1} << 20, 1);
  tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, analysisSettingsOf(store));
  tiles.computeNow(0, store.viewImage.width());
  composeView(tiles, 0, store.viewImage);
}

// The signal on screen before each case: built and composed with other settings than a load's.
const SignalStore& previousSignal() {
  static const SignalStore store = [] {
    SignalStore s;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 1500; ++i) samples.push_back(static_cast<std::int16_t>((i * 7919) % 6001 - 3000));
    putSamples(s, std::move(samples));
    s.sampleRate = 11025;
    makeFFT(s, BuildRequest{"256", 2, 30, 20});
    composeView(wholeSpectrogram(signalSpanOf(s), analysisSettingsOf(s)), 2, s.viewImage);
    return s;
  }();
  return store;
}

std::string withPath(std::string text, const std::string& path) {
  const std::string placeholder = "{path}";
  if (const std::size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), path);
  return text;
}

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, GivesTheExactMessageAndLosesNothingLoaded) {
  const BadInput& c = GetParam();
  TempDir dir;
  const std::string path = c.file(dir);
  User user;
  if (c.answer) user.inputAnswers.push_back(*c.answer);
  if (c.whileBoxOpen) user.whileBoxOpen = [&] { c.whileBoxOpen(path); };
  SignalStore store = previousSignal();
  LoadContext context{user, [&] { makeFFT(store, kLoadRequest, kTestPixelLimit); },
                      [&] {
                        makeFFT(store, kLoadRequest, kTestPixelLimit);
                        composeOnScreenColumns(store);
                      },
                      ","};

  const std::string error = errorOf([&] {
    if (c.loader == Loader::kWave) {
      openWaveFile(store, path, context);
    } else {
      openDataFile(store, path, context);
    }
  });

  EXPECT_EQ(error, withPath(c.error, path));
  EXPECT_EQ(user.boxes, c.boxes);
  if (!c.loaded) {
    EXPECT_EQ(storeDifferences(store, previousSignal()), "");
    return;
  }
  ASSERT_EQ(store.sampleCount, c.loaded->count);
  const std::vector<std::int16_t> samples = storedSamples(store);
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.loaded->count));
  EXPECT_EQ(store.sampleRate, c.loaded->rate);
  const std::size_t given = std::min(c.loaded->firstValues.size(), samples.size());
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + given), c.loaded->firstValues);
  if (samples.size() > given) {
    EXPECT_EQ(samples.back(), 0);
  }
  if (error == kNoError) {
    EXPECT_EQ(store.fftSize, 512);
    EXPECT_EQ(spectrogramWidth(store.sampleCount, analysisSettingsOf(store)), store.sampleCount / 512 + 1);
    EXPECT_EQ(store.viewImage.width(), kLoadRequest.viewWidth);
  } else {
    EXPECT_TRUE(store.viewImage.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, testing::ValuesIn(badInputs()),
                         testing_support::CaseName());

}  // namespace
}  // namespace spectrum
