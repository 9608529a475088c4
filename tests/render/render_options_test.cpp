/*
 * Runs parseRenderOptions on whole command lines and checks the three name-based choosers
 * usesRawLoader, usesSoundFileLoader and formatForOutputName. Accepted lines are compared field by
 * field with a RenderOptions built by with(), which starts from the defaults, sets the two
 * operands and lets a lambda change the rest. Refused lines must give both the status and the
 * exact message. The first mistake met is the one reported, and a help flag anywhere beats every
 * mistake. The loader and format checks show that the choice rests on the last extension of a name
 * in any case, and that --raw and --any override it.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/image_writers.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

struct AcceptedCase {
  const char* name;
  std::vector<std::string> arguments;
  // Compared with operator== on RenderOptions, so every field the parser sets must match, not only
  // the ones the row changes.
  RenderOptions expected;
};

// A captureless lambda converts to this function pointer; with nullptr the defaults stay, so
// with("in", "out") is what a bare two-operand line must give.
RenderOptions with(std::string input, std::string output, void (*change)(RenderOptions&) = nullptr) {
  RenderOptions options;
  options.input = std::move(input);
  options.output = std::move(output);
  if (change) change(options);
  return options;
}

// Prints only the name, so a failing row is named in the report instead of having its fields
// dumped.
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

// The parser's message is streamed on the ASSERT so an unexpected refusal shows its reason, and
// the equality check is then skipped.
TEST_P(AcceptedCommandLine, GivesTheseOptions) {
  const ParseResult result = parseRenderOptions(GetParam().arguments);
  ASSERT_EQ(result.status, ParseStatus::kRun) << result.message;
  EXPECT_EQ(result.options, GetParam().expected);
}

// Rules these rows pin down: a value may be the next argument or follow '=', and it is kept
// verbatim, so '--rate= 44100' keeps its blank; --rate takes '-8000' as its value; a lone '-' is
// an operand; --view without +POS starts at 0, accepts 'X', and holds a position past 32 bits; a
// later repeat replaces an earlier one, so 'rect' and 'mean' restore the defaults; '--' makes the
// words after it operands; with --csv, OUTPUT may be absent and stays "".
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, AcceptedCommandLine,
    ::testing::Values(
        AcceptedCase{"Defaults", {"in.wav", "out.png"}, with("in.wav", "out.png")},
        AcceptedCase{"SeparateValues",
                     {"--fft", "4096", "--shift", "6", "--rate", "$AC44", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.fftSize = 4096; o.shiftIndex = 6; o.rateText = "$AC44"; })},
        AcceptedCase{"ValuesAfterEquals",
                     {"--fft=64", "--shift=0", "--rate= 44100", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.fftSize = 64; o.rateText = " 44100"; })},
        AcceptedCase{"OptionsBetweenOperandsAndDashForStandardOutput",
                     {"in", "--raw", "-", "--report", "--view", "640x480+100"},
                     with("in", "-", [](RenderOptions& o) { o.raw = true; o.report = true; o.view = ViewRequest{640, 480, 100}; })},
        AcceptedCase{"ViewPositionPast32Bits",
                     {"--view", "640x480+4838398080", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.view = ViewRequest{640, 480, 4'838'398'080}; })},
        AcceptedCase{"ViewWithoutPositionStartsAtZero",
                     {"--view=5X7", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.view = ViewRequest{5, 7, 0}; })},
        AcceptedCase{"RateMayLookLikeAnOption",
                     {"--rate", "-8000", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.rateText = "-8000"; })},
        AcceptedCase{"WindowByName",
                     {"--window", "blackman-harris", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.window = WindowFunction::kBlackmanHarris; })},
        AcceptedCase{"WindowForTheTableAlone",
                     {"--window=flat-top", "--csv", "t.csv", "in"},
                     with("in", "", [](RenderOptions& o) { o.window = WindowFunction::kFlatTop; o.csvOutput = "t.csv"; })},
        AcceptedCase{"RectangularWindowIsTheDefault", {"--window", "hann", "--window", "rect", "in", "out"}, with("in", "out")},
        AcceptedCase{"LastOfARepeatedOptionCounts",
                     {"--fft", "128", "--fft", "256", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.fftSize = 256; })},
        AcceptedCase{"DoubleDashEndsOptions", {"--", "-in", "--fft"}, with("-in", "--fft")},
        AcceptedCase{"AnyFileWithAChannel",
                     {"--any", "--channel", "2", "in", "out"},
                     with("in", "out", [](RenderOptions& o) { o.any = true; o.channel = 2; })},
        AcceptedCase{"ChannelMeanIsTheDefault",
                     {"--channel=3", "--channel=mean", "in", "out"}, with("in", "out")},
        AcceptedCase{"TableAloneNeedsNoImage",
                     {"--csv", "t.csv", "--from", "1.5", "--to=60", "in"},
                     with("in", "", [](RenderOptions& o) { o.csvOutput = "t.csv"; o.fromSeconds = 1.5; o.toSeconds = 60; })},
        AcceptedCase{"TableBesideAnImageOfARange",
                     {"--csv=t.csv", "--from", ".25", "in", "out.png"},
                     with("in", "out.png", [](RenderOptions& o) { o.csvOutput = "t.csv"; o.fromSeconds = 0.25; })}),
    testing_support::CaseName());

// status separates usage mistakes (kUsageError) from kError, which the integer check of --rate
// gives.
struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  ParseStatus status;
  std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

// Both the status and the exact text are compared, so rewording any parser message breaks these
// rows.
TEST_P(RefusedCommandLine, SaysWhy) {
  const ParseResult result = parseRenderOptions(GetParam().arguments);
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.message, GetParam().message);
}

// Short alias so the table rows fit.
constexpr ParseStatus kUsage = ParseStatus::kUsageError;
// Each rule holds the fixed start of a message; a row appends the offending value in single
// quotes, and an empty value gives ''.
const std::string kFftRule = "--fft must be 64, 128, 256, 512, 1024, 2048 or 4096, not ";
const std::string kShiftRule = "--shift must be a whole number from 0 to 6, not ";
const std::string kChannelRule = "--channel must be a channel number from 1, or 'mean', not ";
const std::string kWindowRule = "--window must be rect, hann, hamming, blackman, blackman-harris or flat-top, not ";
const std::string kViewRule = "--view must be WxH or WxH+POS (W, H at least 1, POS at least 0), not ";

// Orders and bounds these rows fix: an empty value after '=' is refused by its rule, not as a
// missing value; '--raw=yes' is an unknown option; --fft refuses a leading '+'; --view refuses a
// width past 32 bits and a position one past the signed 64-bit maximum; with '--fft 3 --shift 9 a'
// only the --fft message appears, even though OUTPUT is also missing; --csv equal to OUTPUT, '-'
// included, is refused; '44100 ' and '' for --rate give kError, not kUsageError.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{"NoOperands", {}, kUsage, "missing INPUT and OUTPUT"},
        RefusedCase{"NoOutput", {"--raw", "in"}, kUsage, "missing OUTPUT"},
        RefusedCase{"ThirdOperand", {"a", "b", "c"}, kUsage, "unexpected operand 'c'"},
        RefusedCase{"UnknownOption", {"--colour", "a", "b"}, kUsage, "unknown option '--colour'"},
        RefusedCase{"FlagWithValue", {"--raw=yes", "a", "b"}, kUsage, "unknown option '--raw=yes'"},
        RefusedCase{"ValueMissingAtTheEnd", {"a", "b", "--fft"}, kUsage, "option '--fft' needs a value"},
        RefusedCase{"FftNotAPowerOfTwo", {"--fft", "500", "a", "b"}, kUsage, kFftRule + "'500'"},
        RefusedCase{"FftBelowRange", {"--fft", "32", "a", "b"}, kUsage, kFftRule + "'32'"},
        RefusedCase{"FftAboveRange", {"--fft", "8192", "a", "b"}, kUsage, kFftRule + "'8192'"},
        RefusedCase{"FftWithSign", {"--fft=+512", "a", "b"}, kUsage, kFftRule + "'+512'"},
        RefusedCase{"FftEmpty", {"--fft=", "a", "b"}, kUsage, kFftRule + "''"},
        RefusedCase{"ShiftAboveRange", {"--shift", "7", "a", "b"}, kUsage, kShiftRule + "'7'"},
        RefusedCase{"ShiftNegative", {"--shift", "-1", "a", "b"}, kUsage, kShiftRule + "'-1'"},
        RefusedCase{"WindowUnknown", {"--window", "kaiser", "a", "b"}, kUsage, kWindowRule + "'kaiser'"},
        RefusedCase{"WindowInCapitals", {"--window=Hann", "a", "b"}, kUsage, kWindowRule + "'Hann'"},
        RefusedCase{"WindowEmpty", {"--window=", "a", "b"}, kUsage, kWindowRule + "''"},
        RefusedCase{"WindowMissing", {"a", "b", "--window"}, kUsage, "option '--window' needs a value"},
        RefusedCase{"ViewZeroWidth", {"--view", "0x10", "a", "b"}, kUsage, kViewRule + "'0x10'"},
        RefusedCase{"ViewZeroHeight", {"--view", "10x0", "a", "b"}, kUsage, kViewRule + "'10x0'"},
        RefusedCase{"ViewNoHeight", {"--view", "10x", "a", "b"}, kUsage, kViewRule + "'10x'"},
        RefusedCase{"ViewNoSeparator", {"--view", "10*10", "a", "b"}, kUsage, kViewRule + "'10*10'"},
        RefusedCase{"ViewEmptyPosition", {"--view", "10x10+", "a", "b"}, kUsage, kViewRule + "'10x10+'"},
        RefusedCase{"ViewNegativePosition", {"--view", "10x10+-1", "a", "b"}, kUsage, kViewRule + "'10x10+-1'"},
        RefusedCase{"ViewPositionBeyond64Bits", {"--view", "10x10+9223372036854775808", "a", "b"}, kUsage,
                    kViewRule + "'10x10+9223372036854775808'"},
        RefusedCase{"ViewBeyond32Bits", {"--view", "4294967297x1", "a", "b"}, kUsage, kViewRule + "'4294967297x1'"},
        RefusedCase{"FirstMistakeIsReported", {"--fft", "3", "--shift", "9", "a"}, kUsage, kFftRule + "'3'"},
        RefusedCase{"ChannelZero", {"--channel", "0", "a", "b"}, kUsage, kChannelRule + "'0'"},
        RefusedCase{"ChannelNegative", {"--channel=-1", "a", "b"}, kUsage, kChannelRule + "'-1'"},
        RefusedCase{"ChannelWord", {"--channel", "left", "a", "b"}, kUsage, kChannelRule + "'left'"},
        RefusedCase{"ChannelMeanInCapitals", {"--channel", "MEAN", "a", "b"}, kUsage, kChannelRule + "'MEAN'"},
        RefusedCase{"ChannelMissing", {"a", "b", "--channel"}, kUsage, "option '--channel' needs a value"},
        RefusedCase{"TableWithoutInput", {"--csv", "t.csv"}, kUsage, "missing INPUT and OUTPUT"},
        RefusedCase{"TableAndImageBothToStandardOutput", {"--csv", "-", "a", "-"}, kUsage, "--csv and OUTPUT must be different files"},
        RefusedCase{"TableAndImageOneFile", {"--csv=t", "a", "t"}, kUsage, "--csv and OUTPUT must be different files"},
        RefusedCase{"TableNameEmpty", {"--csv=", "a", "b"}, kUsage, "--csv needs a file name"},
        RefusedCase{"FromNegative", {"--from", "-1", "a", "b"}, kUsage, "--from must be seconds from 0, such as 12.5, not '-1'"},
        RefusedCase{"ToWithComma", {"--to", "1,5", "a", "b"}, kUsage, "--to must be seconds from 0, such as 12.5, not '1,5'"},
        RefusedCase{"ToWithExponent", {"--to", "1e3", "a", "b"}, kUsage, "--to must be seconds from 0, such as 12.5, not '1e3'"},
        RefusedCase{"FromAfterTo", {"--from", "5", "--to", "4", "a", "b"}, kUsage, "--from must not be after --to"},
        RefusedCase{"RangeWithView", {"--from", "1", "--view", "9x9", "a", "b"}, kUsage, "--from and --to exclude --view"},
        RefusedCase{"RangeImageZoomed", {"--to", "1", "--zoom", "2x", "a", "b"}, kUsage, "--from and --to need --zoom 1 for the image"},
        RefusedCase{"RawAndAny", {"--raw", "--any", "a", "b"}, kUsage, "--raw and --any exclude each other"},
        RefusedCase{"RateWithTrailingBlank", {"--rate", "44100 ", "a", "b"}, ParseStatus::kError,
                    "'44100 ' is not a valid integer value"},
        RefusedCase{"RateEmpty", {"--rate=", "a", "b"}, ParseStatus::kError, "'' is not a valid integer value"}),
    testing_support::CaseName());

// Even after an invalid value and an unknown option, a --help or -h anywhere on the line gives
// kHelp; arguments.back() labels the failing line.
TEST(RenderOptions, HelpAnywhereWinsOverMistakes) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"a", "b", "-h"}, {"--fft", "3", "--colour", "--help"}}) {
    EXPECT_EQ(parseRenderOptions(arguments).status, ParseStatus::kHelp) << arguments.back();
  }
}

// Only the last extension counts, in any case: 'dat' with no dot and 'a.dat.wav' do not choose the
// raw loader, and --raw chooses it for any name.
TEST(RenderOptions, DatNameInAnyCaseOrRawFlagChoosesRawLoader) {
  const struct {
    const char* input;
    bool raw;
    bool expected;
  } cases[] = {{"a.dat", false, true}, {"A.DaT", false, true}, {"a.wav", true, true},
               {"a.wav", false, false}, {"dat", false, false}, {"a.dat.wav", false, false}};
  for (const auto& c : cases) {
    RenderOptions options;
    options.input = c.input;
    options.raw = c.raw;
    EXPECT_EQ(usesRawLoader(options), c.expected) << c.input << " raw=" << c.raw;
  }
}

// In no row are both loaders chosen: --any takes even a .dat name to the sound-file loader, --raw
// takes a .flac to the raw loader, and a plain .wav goes to neither; as before, only the last
// extension counts.
TEST(RenderOptions, AnyOrARecordingsNameChoosesTheSoundFileLoader) {
  const struct {
    const char* input;
    bool raw;
    bool any;
    bool raw_loader;
    bool sound_loader;
  } cases[] = {{"a.flac", false, false, false, true}, {"a.OGG", false, false, false, true},
               {"a.mp3", false, false, false, true},  {"a.wav", false, false, false, false},
               {"a.wav", false, true, false, true},   {"a.dat", false, true, false, true},
               {"a.flac", true, false, true, false},  {"a.flac.wav", false, false, false, false}};
  for (const auto& c : cases) {
    RenderOptions options;
    options.input = c.input;
    options.raw = c.raw;
    options.any = c.any;
    EXPECT_EQ(usesRawLoader(options), c.raw_loader) << c.input << " raw=" << c.raw << " any=" << c.any;
    EXPECT_EQ(usesSoundFileLoader(options), c.sound_loader) << c.input << " raw=" << c.raw << " any=" << c.any;
  }
}

// PGM for '-' (standard output) and for a last extension of .pgm in any case; every other name, a
// bare 'pgm' included, gets PNG.
TEST(RenderOptions, PgmForDashAndPgmNamesPngOtherwise) {
  EXPECT_EQ(formatForOutputName("-"), ImageFormat::kPgm);
  EXPECT_EQ(formatForOutputName("dir/a.PGM"), ImageFormat::kPgm);
  EXPECT_EQ(formatForOutputName("a.png"), ImageFormat::kPng);
  EXPECT_EQ(formatForOutputName("a.pgm.png"), ImageFormat::kPng);
  EXPECT_EQ(formatForOutputName("pgm"), ImageFormat::kPng);
}

}  // namespace
}  // namespace spectrum
