/*
 * Checks that hasSoundFileExtension judges a path by its last extension alone, ignoring letter
 * case, and accepts only the listed sound formats.
 */
#include "signal/sound_file_extensions.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace spectrum {
namespace {

// A path and whether hasSoundFileExtension must accept it.
struct NameCase {
  const char* path;
  bool sound;
};

class SoundFileName : public testing::TestWithParam<NameCase> {};

TEST_P(SoundFileName, IsKnownByItsLastExtensionInAnyLetterCase) {
  EXPECT_EQ(hasSoundFileExtension(GetParam().path), GetParam().sound) << GetParam().path;
}

// Only the text after the last dot of the last path component counts. A dot in a folder name is
// ignored, and x.flac.txt and .flac/x are refused. A bare name, a trailing dot, an empty path and
// near misses such as flac2 and fla are refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundFileName,
    testing::Values(NameCase{"a.flac", true}, NameCase{"A.FLAC", true}, NameCase{"x.Ogg", true},
                    NameCase{"x.oga", true}, NameCase{"x.opus", true}, NameCase{"x.aif", true},
                    NameCase{"x.aiff", true}, NameCase{"x.AIFC", true}, NameCase{"x.caf", true},
                    NameCase{"x.mp3", true}, NameCase{"x.w64", true}, NameCase{"x.au", true},
                    NameCase{"x.snd", true}, NameCase{"x.rf64", true}, NameCase{"/music/a.b/x.voc", true},
                    // The WAV and raw loaders keep their own names.
                    NameCase{"x.wav", false}, NameCase{"x.WAV", false}, NameCase{"x.dat", false},
                    NameCase{"x.raw", false}, NameCase{"x.mat", false}, NameCase{"x.flac2", false},
                    NameCase{"x.fla", false}, NameCase{"flac", false}, NameCase{".flac/x", false},
                    NameCase{"x.flac.txt", false}, NameCase{"x.", false}, NameCase{"", false}),
    // Each case is named by its path, spelt with underscores.
    testing_support::caseNamesBy([](const NameCase& c) { return *c.path != '\0' ? c.path : "EmptyPath"; }));

}  // namespace
}  // namespace spectrum
