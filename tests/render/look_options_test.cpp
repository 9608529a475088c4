/*
 * Table-driven checks that parseRenderOptions turns the look options (--gain, --scale, --floor,
 * --palette, --band, --axes, --freq-scale) into result.options.look, or refuses them with an exact
 * usage message. Each LookCase row holds a command line and either an empty message, meaning the
 * line must be accepted with the row's ViewChoices, or the message a kUsageError must carry. The
 * helper look fills the leading ViewChoices fields from a level mapping, palette and band. Rows
 * that need later fields write out the braces in full.
 */
#include "render/look_options.h"

#include <gtest/gtest.h>

#include "render/render_options.h"
#include "support/case_names.h"

namespace spectrum {
namespace {

// One row of the table; name labels the row.
struct LookCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;  // empty: accepted, giving look
  // Compared whole with result.options.look, so a row must give every field the parser sets,
  // defaults included; {} is the default look.
  ViewChoices look;
};

class LookOptions : public ::testing::TestWithParam<LookCase> {};

// On the accepted path the ASSERT stops before look is compared when parsing failed, and it
// streams the parser's message so the reason shows; refused rows check only the status and the
// text, and ignore look.
TEST_P(LookOptions, ParsedOrRefused) {
  const ParseResult result = parseRenderOptions(GetParam().arguments);
  if (GetParam().message.empty()) {
    ASSERT_EQ(result.status, ParseStatus::kRun) << result.message;
    EXPECT_EQ(result.options.look, GetParam().look);
  } else {
    EXPECT_EQ(result.status, ParseStatus::kUsageError);
    EXPECT_EQ(result.message, GetParam().message);
  }
}

// Fills the first four ViewChoices fields in order with the fourth false, the field the Axes row
// sets true; later fields keep their defaults.
ViewChoices look(LevelMapping levels, Palette palette = Palette::kGrey, FrequencyBand band = {}) {
  return {levels, palette, band, false};
}

// Worked rules from the rows: --gain 16 alone keeps the default -100 floor in {kLinear, 16, -100};
// --gain needs the linear scale and --floor needs db; log or mel is accepted for a view or for a
// whole image at the default zoom, but mel with --zoom 4 on a whole image is refused; inverse-grey
// may go to a .pgm, but viridis to '-' (PGM) is refused; options may stand between the operands.
INSTANTIATE_TEST_SUITE_P(
    RenderOptions, LookOptions,
    ::testing::Values(
        LookCase{"Defaults", {"a", "b.png"}, "", {}},
        LookCase{"Gain16", {"--gain", "16", "a", "b.png"}, "", look({LevelScale::kLinear, 16, -100})},
        LookCase{"DecibelsWithAFloor",
                 {"--scale=db", "--floor", "-120", "a", "b.png"},
                 "",
                 look({LevelScale::kDecibel, 1, -120})},
        LookCase{"PaletteAndBand",
                 {"--palette", "magma", "--band", "300:3400", "a", "b.png"},
                 "",
                 look({}, Palette::kMagma, {300, 3400})},
        LookCase{"InverseGreyToPgm", {"--palette", "inverse-grey", "a", "b.pgm"}, "", look({}, Palette::kInverseGrey)},
        LookCase{"Axes", {"a", "--axes", "b.png"}, "", {{}, Palette::kGrey, {}, true, false}},
        LookCase{"MelScaleOfAView",
                 {"--freq-scale", "mel", "--view", "40x30", "a", "b.png"},
                 "",
                 {{}, Palette::kGrey, {}, false, false, FrequencyScale::kMel}},
        LookCase{"LogScaleOfAView",
                 {"--freq-scale=log", "--band", "100:4000", "--view", "40x30", "a", "b.png"},
                 "",
                 {{}, Palette::kGrey, {100, 4000}, false, false, FrequencyScale::kLog}},
        LookCase{"LinearScaleOfTheWholeImage", {"--freq-scale", "linear", "a", "b.png"}, "", {}},
        LookCase{"UnknownFrequencyScale",
                 {"--freq-scale", "bark", "--view", "40x30", "a", "b.png"},
                 "--freq-scale must be linear, log or mel, not 'bark'",
                 {}},
        LookCase{"LogScaleOfTheWholeImage",
                 {"--freq-scale", "log", "a", "b.png"},
                 "",
                 {{}, Palette::kGrey, {}, false, false, FrequencyScale::kLog}},
        LookCase{"MelScaleOfAZoomedWholeImage",
                 {"--freq-scale", "mel", "--zoom", "4", "a", "b.png"},
                 "--freq-scale mel needs --view or --zoom 1: a zoomed whole image is written with its bins as rows",
                 {}},
        LookCase{"GainNotAPowerOfTwo", {"--gain", "3", "a", "b.png"}, "--gain must be 1, 2, 4, 8 or 16, not '3'", {}},
        LookCase{"UnknownScale", {"--scale", "log", "a", "b.png"}, "--scale must be linear or db, not 'log'", {}},
        LookCase{"UnknownFloor",
                 {"--scale", "db", "--floor", "-90", "a", "b.png"},
                 "--floor must be -60, -80, -100 or -120, not '-90'",
                 {}},
        LookCase{"UnknownPalette",
                 {"--palette", "jet", "a", "b.png"},
                 "--palette must be grey, inverse-grey, viridis or magma, not 'jet'",
                 {}},
        LookCase{"BandReversed",
                 {"--band", "3400:300", "a", "b.png"},
                 "--band must be F1:F2, frequencies in Hz with 0 <= F1 < F2, not '3400:300'",
                 {}},
        LookCase{"BandWithoutAColon",
                 {"--band", "300-3400", "a", "b.png"},
                 "--band must be F1:F2, frequencies in Hz with 0 <= F1 < F2, not '300-3400'",
                 {}},
        LookCase{
            "GainWithDecibels", {"--scale", "db", "--gain", "2", "a", "b.png"}, "--gain is for the linear scale", {}},
        LookCase{"FloorWithLinear", {"--floor", "-60", "a", "b.png"}, "--floor is for --scale db", {}},
        LookCase{"ColourPaletteToPgm",
                 {"--palette", "viridis", "a", "-"},
                 "--palette viridis is a colour map: PGM is grey; write a PNG",
                 {}}),
    testing_support::CaseName());

}  // namespace
}  // namespace spectrum
