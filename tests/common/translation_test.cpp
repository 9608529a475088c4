// The core's seam to a front end's translation: without a translator every text stays as written;
// with one, each fixed fragment goes through it under its context, and the numbers and names
// between the fragments stay as they are.
#include "common/translation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "signal/wav_loader.h"
#include "view/axis_ticks.h"
#include "view/cursor_readout.h"

namespace spectrum {
namespace {

// Knows a few texts; anything else it gives back bracketed with its context, so that a fragment
// asked under the wrong context, or a text that skipped the translator, shows.
std::string someEnglish(const char* context, const char* sourceText) {
  static const std::map<std::pair<std::string, std::string>, std::string> known = {
      {{"Readout", "Время: "}, "Time: "},
      {{"Readout", "Частота: "}, "Frequency: "},
      {{"Readout", " c"}, " s"},
      {{"Readout", " Гц"}, " Hz"},
      {{"AxisTicks", " Гц"}, " Hz"},
      {{"AxisTicks", " кГц"}, " kHz"},
      {{"FileReport", "Каналов="}, "Channels="},
  };
  const auto found = known.find({context, sourceText});
  return found != known.end() ? found->second : std::string("[") + context + ": " + sourceText + "]";
}

class Translated : public ::testing::Test {
 protected:
  void SetUp() override { setTranslator(&someEnglish); }
  void TearDown() override { setTranslator(nullptr); }
};

ReadoutInput columnAtTopOfView() {
  ReadoutInput input;
  input.x = 125;
  input.y = 0;
  input.sampleCount = 4096;
  input.sampleRate = 8000;
  input.fftSize = 512;
  input.viewHeight = 100;
  return input;
}

TEST(Translation, WithoutATranslatorTextsStayAsWritten) {
  EXPECT_EQ(translate("Readout", "Время: "), "Время: ");
  const ReadoutTexts texts = cursorReadout(columnAtTopOfView(), ",");
  EXPECT_EQ(texts.time, "Время: 8 c");
  EXPECT_EQ(texts.frequency, "Частота: 4000 Гц");
}

TEST_F(Translated, TheReadoutIsTranslatedAroundItsNumbers) {
  const ReadoutTexts texts = cursorReadout(columnAtTopOfView(), ",");
  EXPECT_EQ(texts.time, "Time: 8 s");
  EXPECT_EQ(texts.frequency, "Frequency: 4000 Hz");
  // Nothing to read: the captions alone.
  const ReadoutTexts empty = cursorReadout(ReadoutInput{}, ",");
  EXPECT_EQ(empty.time, "Time: ");
  EXPECT_EQ(empty.frequency, "Frequency: ");
}

TEST_F(Translated, ScaleLabelsTakeTheTranslatedUnits) {
  const std::vector<AxisTick> ticks = frequencyTicks(0, 4000, 400, 40, ",");
  ASSERT_FALSE(ticks.empty());
  // Plain numbers, the top one naming the unit.
  EXPECT_EQ(ticks.front().label, "0,0");
  EXPECT_EQ(ticks.back().label, "4,0 kHz");
}

TEST_F(Translated, EachReportLineKeepsItsValue) {
  WaveHeader header;
  header.channelCount = 2;
  header.bitsPerSample = 16;
  const std::string report = headerReport(header, ",");
  EXPECT_NE(report.find("\rChannels=2\r"), std::string::npos) << report;
  // A label the translator does not know still goes through it, under the report's context.
  EXPECT_NE(report.find("\r[FileReport: Бит=]16\r"), std::string::npos) << report;
}

}  // namespace
}  // namespace spectrum
