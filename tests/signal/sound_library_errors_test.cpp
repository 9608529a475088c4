/*
 * Checks that soundLibraryReason turns a libsndfile error code and the library's own text into the
 * reason shown to the user. The public codes map by number. The rows under kFiner all share one
 * number yet expect different reasons, so for those only the text can decide. A text nothing
 * matches comes back unchanged.
 */
#include "signal/sound_library_errors.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>

namespace spectrum {
namespace {

// code is either a public SF_ERR_ value or kFiner. reason is the exact string soundLibraryReason
// must return.
struct LibraryErrorCase {
  const char* name;
  int code;
  const char* libraryText;
  const char* reason;
};

// Holds no state; every case comes from the table.
class SoundLibraryReason : public testing::TestWithParam<LibraryErrorCase> {};

TEST_P(SoundLibraryReason, TellsTheUserWhy) {
  const LibraryErrorCase& c = GetParam();
  // The whole string must match, so any change to a reason's wording fails here.
  EXPECT_EQ(soundLibraryReason(c.code, c.libraryText), c.reason);
}

// The finer failures carry the library's own numbers, which no header names: any number past the
// public ones stands for them here, with the library's texts.
constexpr int kFiner = 1000;

// The lambda makes each row's name its test name, so names must stay unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundLibraryReason,
    testing::Values(
        LibraryErrorCase{"Unrecognised", SF_ERR_UNRECOGNISED_FORMAT, "Format not recognised.", "формат файла не распознан"},
        LibraryErrorCase{"System", SF_ERR_SYSTEM, "System error.", "система не дала прочитать файл"},
        LibraryErrorCase{"Malformed", SF_ERR_MALFORMED_FILE, "Supported file format but file is malformed.",
                         "файл повреждён или обрезан"},
        LibraryErrorCase{"UnsupportedEncoding", SF_ERR_UNSUPPORTED_ENCODING,
                         "Supported file format but unsupported encoding.", "кодировка звука в этом файле не поддерживается"},
        LibraryErrorCase{"Unimplemented", kFiner, "File contains data in an unimplemented format.",
                         "кодировка звука в этом файле не поддерживается"},
        LibraryErrorCase{"FlacLostSync", kFiner, "Error : flac decoder lost sync.", "файл повреждён или обрезан"},
        LibraryErrorCase{"WavNoData", kFiner, "Error in WAV file. No 'data' chunk marker.", "файл повреждён или обрезан"},
        LibraryErrorCase{"NotACaf", kFiner, "Error : Not a CAF file.", "файл повреждён или обрезан"},
        LibraryErrorCase{"ShortLength", kFiner, "Short filelength: 12 (fileoffset: 44)", "файл повреждён или обрезан"},
        LibraryErrorCase{"NoMemory", kFiner, "Internal malloc () failed.", "не хватило памяти"},
        LibraryErrorCase{"NoData", kFiner, "File exists but no data could be read.", "в файле нет данных"},
        LibraryErrorCase{"ChannelCount", kFiner, "Bad channel count.", "в файле неверное число каналов"},
        // Nothing known about it: the library's words stand.
        LibraryErrorCase{"Unknown", kFiner, "Bad karma in seek during interleave read operation.",
                         "Bad karma in seek during interleave read operation."}),
    [](const testing::TestParamInfo<LibraryErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spectrum
