// End-to-end runs of the built spectrum-render on small files made in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>
#include <sndfile.h>
#include <sys/wait.h>

#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/output_file.h"
#include "export/magnitude_csv.h"
#include "signal/signal_store.h"
#include "support/store_samples.h"
#include "support/case_names.h"
#include "support/wave_bytes.h"
#include "view/colour_legend.h"
#include "view/frequency_band.h"
#include "view/frequency_scale.h"
#include "view/palettes.h"
#include "view/view_composer.h"
#include "view/zoom_level.h"

namespace spectrum {
namespace {

using testing_support::putSamples;

namespace fs = std::filesystem;

// 5000 samples at 8000 Hz: two tones and a little noise, so that every row has its own levels.
std::vector<std::int16_t> testSignal() {
  std::vector<std::int16_t> samples(5000);
  // A fixed seed, so every call and every run gives the same samples and the images can be
  // compared exactly.
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const double t = static_cast<double>(i) / 8000.0;
    // noise >> 22 keeps the top 10 bits, 0..1023, so the noise term runs from -512 to 511; the sum
    // stays within 3000 + 1500 + 512 = 5012, far inside int16.
    samples[i] = static_cast<std::int16_t>(std::lround(3000.0 * std::sin(2 * M_PI * 440 * t) +
                                                       1500.0 * std::sin(2 * M_PI * 1234 * t) +
                                                       static_cast<double>(noise >> 22) - 512.0));
  }
  return samples;
}

std::string asString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Bare sample bytes with no header: the form written below for every input that is not a .wav.
std::string rawBytes(const std::vector<std::int16_t>& samples) { return asString(testing_support::sampleBytes(samples)); }

// A WAVE file at 8000 Hz; channels lets the rejection tests build a stereo file that the program
// refuses.
std::string waveFile(const std::vector<std::int16_t>& samples, std::uint16_t channels = 1) {
  return asString(testing_support::waveOfSamples(samples, 8000, channels));
}

// The viewer's own build of the signal; viewWidth x viewHeight is the paint box.
SignalStore builtStore(std::int32_t fftSize, std::int32_t shiftIndex, std::int32_t viewWidth = 1,
                       std::int32_t viewHeight = 1, const std::vector<std::int16_t>& samples = testSignal()) {
  // The expected side of the comparisons: the same samples at 8000 Hz put through makeFFT, with
  // the FFT size as text and the shift index, just as the options give them.
  SignalStore store;
  putSamples(store, samples);
  store.sampleRate = 8000;
  // Tests that run the program with --view pass that view's size here; the others keep the 1 x 1
  // default.
  makeFFT(store, BuildRequest{std::to_string(fftSize), shiftIndex, viewWidth, viewHeight});
  return store;
}

// The whole spectrogram of the store's last build, painted frame by frame with complexFFT.
GreyImage referenceImage(const SignalStore& store) {
  // Width from spectrogramWidth of the sample count, height from settings.rows(); the
  // frame-by-frame painter is the reference that the program's output must match pixel for pixel.
  const AnalysisSettings settings = analysisSettingsOf(store);
  GreyImage image(static_cast<std::int32_t>(spectrogramWidth(store.sampleCount, settings)), settings.rows());
  paintSpectrogramFrames(signalSpanOf(store), settings, image);
  return image;
}

::testing::AssertionResult sameImage(const GreyImage& actual, const GreyImage& expected) {
  // The size is checked first, then pixels in row-major order, and only the first difference is
  // reported, so a failure names one place instead of flooding the log.
  if (actual.width() != expected.width() || actual.height() != expected.height()) {
    return ::testing::AssertionFailure() << "size " << actual.width() << " x " << actual.height() << ", expected "
                                         << expected.width() << " x " << expected.height();
  }
  for (std::int32_t y = 0; y < expected.height(); ++y) {
    for (std::int32_t x = 0; x < expected.width(); ++x) {
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(actual.pixel(x, y))
                                             << ", expected " << int(expected.pixel(x, y));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A missing or unreadable file gives an empty string.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A P5 file with maxval 255, header fields separated by single blanks or newlines.
GreyImage readPgm(const fs::path& path) {
  // Formatted reads skip any whitespace between header fields; in.get() then takes the single byte
  // after maxval, where the pixel data starts.
  std::istringstream in(readAll(path));
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  // Any other magic or depth, or a cut header, gives a default GreyImage instead of a picture.
  if (magic != "P5" || maxval != 255 || !in) return {};
  GreyImage image(width, height);
  // One byte per pixel, read row by row through row(y).
  for (std::int32_t y = 0; y < height; ++y) in.read(reinterpret_cast<char*>(image.row(y)), width);
  // A short file leaves the stream failed, and the partial image is dropped.
  return in ? image : GreyImage();
}

GreyImage readPng(const fs::path& path) {
  // The libpng simplified reader: begin reads the header, the format is then set to 8-bit grey so
  // that colour files are converted, and finish fills the buffer.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_GRAY;
  GreyImage image(static_cast<std::int32_t>(png.width), static_cast<std::int32_t>(png.height));
  // A row stride of 0 tells libpng that the rows are packed width bytes apart, so this needs
  // GreyImage rows to be contiguous from row(0).
  if (!png_image_finish_read(&png, nullptr, image.row(0), 0, nullptr)) return {};
  return image;
}

// The extension test is case-sensitive, so '.PNG' would be read as PGM; the outputs the tests pass
// suit it.
GreyImage readImage(const fs::path& path) { return path.extension() == ".png" ? readPng(path) : readPgm(path); }

// Shell single-quoting: each ' becomes '\'' (close, escaped quote, reopen), so "it's" is sent as
// 'it'\''s' and reaches the program as one argument.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

struct Outcome {
  // Stays -1 when the shell did not exit normally, for example when a signal ended it.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Each test gets a fresh empty folder, can write inputs into it, can run the program there, and
// can list what the run left behind.
class SpectrumRender : public ::testing::Test {
 protected:
  // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the name of the created
  // folder; the checks in names() rely on it starting empty.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "spectrum-render-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Removes the folder and all it holds; the .out and .err captures live beside it, and run
  // removes them itself.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }

  // Binary mode keeps sample bytes unchanged; the temporary ofstream is flushed and closed at the
  // end of the statement, before any run reads the file.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }

  // Runs the program in the temporary folder under the C locale, standard output and error
  // captured in files outside it.
  Outcome run(const std::vector<std::string>& arguments) const {
    // The captures go beside the folder, not inside it, so they never appear in names().
    const fs::path out = dir_.string() + ".out";
    const fs::path err = dir_.string() + ".err";
    // cd makes relative names such as 'out.png' and 'no/out.png' resolve in the folder; LC_ALL=C
    // fixes the program's locale.
    std::string command = "cd " + quoted(dir_.string()) + " && LC_ALL=C " + quoted(SPECTRUM_RENDER_PROGRAM);
    for (const std::string& argument : arguments) {
      command += ' ';
      command += quoted(argument);
    }
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    // std::system runs the line through the shell, which inherits this process's environment
    // (SPECTRUM_CACHE_MB included), and returns a wait status for WIFEXITED and WEXITSTATUS.
    const int status = std::system(command.c_str());
    Outcome result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readAll(out);
    result.err = readAll(err);
    // Removed so that a second run in the same test cannot read a stale capture.
    fs::remove(out);
    fs::remove(err);
    return result;
  }

  // The names in the folder: what a run leaves behind, temporary files included.
  std::set<std::string> names() const {
    // directory_iterator lists only the folder's top level, so a leftover file or subfolder shows
    // up as an extra name.
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir_)) result.insert(entry.path().filename().string());
    return result;
  }

  // Set by SetUp.
  fs::path dir_;
};

// A second channel beside testSignal(): another shape, so that each choice has its own image.
std::vector<std::int16_t> otherChannel() {
  // Example: 3000 at i = 10 becomes -1000 + 3 * 300 = -100; integer division truncates toward
  // zero, and with |s| <= 5012 the result stays within int16.
  std::vector<std::int16_t> samples = testSignal();
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(-samples[i] / 3 + static_cast<int>(i % 7) * 300);
  return samples;
}

// The mean of testSignal() and otherChannel(), halves to the even sample.
std::vector<std::int16_t> meanOfBoth() {
  const std::vector<std::int16_t> left = testSignal();
  const std::vector<std::int16_t> right = otherChannel();
  std::vector<std::int16_t> mean(left.size());
  // nearbyint under the default rounding mode sends halves to even: 3.5 gives 4, 1.5 gives 2 and
  // 0.5 gives 0; the int sum cannot overflow.
  for (std::size_t i = 0; i < mean.size(); ++i) mean[i] = static_cast<std::int16_t>(std::nearbyint((left[i] + right[i]) / 2.0));
  return mean;
}

// A recording written by libsndfile: testSignal() on the first channel, otherChannel() on the
// second when there are two.
void writeRecording(const fs::path& path, int format, int channels) {
  const std::vector<std::int16_t> left = testSignal();
  const std::vector<std::int16_t> right = otherChannel();
  // Interleaved left, right pairs when channels is 2; otherwise the left samples alone.
  std::vector<short> frames;
  for (std::size_t i = 0; i < left.size(); ++i) {
    frames.push_back(left[i]);
    if (channels == 2) frames.push_back(right[i]);
  }
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = channels;
  info.format = format;
  // sf_open in write mode needs samplerate, channels and format set; format joins the container
  // and the sample encoding, as kStereoFlac does.
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // An ASSERT inside a void helper returns from the helper only; the calling test then fails when
  // it runs the program.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // The count is in frames, not samples: 5000 frames, which is 10 000 shorts for stereo.
  sf_writef_short(file, frames.data(), static_cast<sf_count_t>(left.size()));
  // Closing completes the file before the program reads it.
  sf_close(file);
}

struct WholeImageCase {
  const char* name;
  const char* input;  // ".wav" files get a header, others hold the bare samples
  std::vector<std::string> options;
  const char* output;  // "-": standard output
  // FFT size and shift index of the expected build; with no options these are the program's
  // defaults, 512 and 0, as the WavToPgmWithDefaults row shows.
  std::int32_t fftSize;
  std::int32_t shiftIndex;
};

void PrintTo(const WholeImageCase& c, std::ostream* os) { *os << c.name; }

// SpectrumRender's SetUp gives each parameter its own temporary folder.
class WholeSpectrogram : public SpectrumRender, public ::testing::WithParamInterface<WholeImageCase> {};

TEST_P(WholeSpectrogram, HasTheBuildersPixels) {
  const WholeImageCase& c = GetParam();
  const std::string input = c.input;
  write(input, input.ends_with(".wav") ? waveFile(testSignal()) : rawBytes(testSignal()));
  std::vector<std::string> arguments = c.options;
  arguments.push_back(input);
  arguments.push_back(c.output);

  const Outcome result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // A plain successful run must leave standard error empty.
  EXPECT_EQ(result.err, "");

  const std::string output = c.output;
  // PGM on standard output is saved into the folder so it is read like any other file; stdout.pgm
  // then counts among the expected names.
  if (output == "-") write("stdout.pgm", result.out);
  const fs::path written = file(output == "-" ? "stdout.pgm" : output);
  // Exactly the input and the image: a run must leave no temporary file behind.
  EXPECT_EQ(names(), (std::set<std::string>{input, written.filename().string()}));
  EXPECT_TRUE(sameImage(readImage(written), referenceImage(builtStore(c.fftSize, c.shiftIndex))));
}

// The rows cover a .DAT in capitals taken as raw, --raw for a .bin name, output names in either
// case, and '-' for PGM on standard output.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, WholeSpectrogram,
    ::testing::Values(WholeImageCase{"WavToPng", "in.wav", {"--fft", "256", "--shift", "2"}, "out.png", 256, 2},
                      WholeImageCase{"WavToPgmWithDefaults", "in.wav", {}, "out.pgm", 512, 0},
                      WholeImageCase{"DatInCapitalsIsRaw", "in.DAT", {"--fft=64", "--shift=6"}, "out.PGM", 64, 6},
                      WholeImageCase{"RawFlagWithRate", "samples.bin", {"--raw", "--rate", "$1F40", "--fft", "128"}, "x.pgm", 128, 0},
                      WholeImageCase{"PgmOnStandardOutput", "in.wav", {"--shift", "1"}, "-", 512, 1}),
    testing_support::CaseName());

// --window: the same frames' window as «Окно», for the whole image, the view in any look and the
// table, against the viewer's own build with that window.
struct WindowCase {
  const char* name;
  std::vector<std::string> options;  // besides --fft 256 --shift 2
  // The window the expected build uses; it must be the one the option names.
  WindowFunction window;
  bool view;            // --view 40x50+5, else the whole image
  LevelMapping levels;  // of the view
  bool table;           // --csv t.csv beside the image
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowedRender : public SpectrumRender, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowedRender, IsTheViewersPictureWithThatWindow) {
  const WindowCase& c = GetParam();
  write("in.wav", waveFile(testSignal()));
  std::vector<std::string> arguments{"--fft", "256", "--shift", "2"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  // The view and table options follow the look options and come before the operands.
  if (c.view) arguments.insert(arguments.end(), {"--view", "40x50+5"});
  if (c.table) arguments.insert(arguments.end(), {"--csv", "t.csv"});
  arguments.insert(arguments.end(), {"in.wav", "out.pgm"});
  const Outcome result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  SignalStore store;
  putSamples(store, testSignal());
  store.sampleRate = 8000;
  makeFFT(store, BuildRequest{"256", 2, 40, 50, c.window});
  GreyImage expected;
  if (c.view) {
    // The window's own path for a view: tiles with the row's level mapping, every column computed
    // by computeNow over [0, width), then the composer at scroll position 5 into a 40 x 50 image.
    TiledSpectrogram tiles(1 << 24, 2);
    tiles.setAnalysis(signalSpanOf(store), 1, analysisSettingsOf(store));
    tiles.setLevelMapping(c.levels);
    tiles.computeNow(0, tiles.width());
    expected = GreyImage(40, 50);
    ViewComposer composer;
    composer.compose(tiles, 5, expected);
  } else {
    expected = referenceImage(store);
  }
  EXPECT_TRUE(sameImage(readPgm(file("out.pgm")), expected));
  // The window changes the picture: the rectangular window's is another.
  if (!c.view && c.window != WindowFunction::kRect) {
    EXPECT_FALSE(sameImage(expected, referenceImage(builtStore(256, 2))));
  }

  if (c.table) {
    // The expected table is written by writeMagnitudeCsv from the test's own build over columns
    // [0, 77), the picture's columns, then committed and read back.
    OutputFile table(file("expected.csv").string());
    // A progress sink that ignores reports and never asks to stop, so the table is written in
    // full.
    struct : TaskProgress {
      void report(std::int64_t, std::int64_t) override {}
      bool stopRequested() const override { return false; }
    } never;
    writeMagnitudeCsv({signalSpanOf(store), analysisSettingsOf(store), 8000, 0, 77}, table, never);
    table.commit();
    EXPECT_EQ(readAll(file("t.csv")), readAll(file("expected.csv")));
  }
}

// The rect row also writes the table, and its picture must equal the default build's; the
// must-differ check is skipped for rect.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, WindowedRender,
    ::testing::Values(WindowCase{"HannWholeImage", {"--window", "hann"}, WindowFunction::kHann, false, {}, false},
                      WindowCase{"BlackmanHarrisViewInDecibels", {"--window=blackman-harris", "--scale", "db"},
                                 WindowFunction::kBlackmanHarris, true, {LevelScale::kDecibel, 1, -100}, false},
                      WindowCase{"HammingViewWithGain", {"--gain", "8", "--window", "hamming"}, WindowFunction::kHamming,
                                 true, {LevelScale::kLinear, 8, -100}, false},
                      WindowCase{"FlatTopTableBesideTheImage", {"--window", "flat-top"}, WindowFunction::kFlatTop, false,
                                 {}, true},
                      WindowCase{"RectIsTheDefaultPicture", {"--window", "rect"}, WindowFunction::kRect, false, {}, true}),
    testing_support::CaseName());

// A whole image larger than the memory bound is computed tile by tile through a temporary file,
// in bands of rows: the pixels are the same as the frame-by-frame reference's.
TEST_F(SpectrumRender, WholeImageLargerThanTheMemoryBoundIsWrittenInPieces) {
  // 300 000 samples: at FFT 64 and shift 6 the image has (300 000 div 64) * 64 + 1 = 4687 * 64 + 1
  // = 299 969 columns of 32 rows.
  std::vector<std::int16_t> samples(300'000);
  // A fixed pattern between -10005 and 10005; i * 7919 stays well inside size_t.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 7919 % 20011) - 10005);
  write("long.dat", rawBytes(samples));
  ::setenv("SPECTRUM_CACHE_MB", "1", 1);  // the image is 299 969 x 32, 9 MiB
  // Set just before the run, so only this run's shell sees the 1 MB bound.
  const Outcome result = run({"--fft", "64", "--shift", "6", "long.dat", "long.pgm"});
  ::unsetenv("SPECTRUM_CACHE_MB");

  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The reference is the frame-by-frame painter over the same samples, so writing in pieces must
  // not change a single pixel.
  EXPECT_TRUE(sameImage(readPgm(file("long.pgm")), referenceImage(builtStore(64, 6, 1, 1, samples))));
}

// libpng refuses more than a million columns unless told otherwise; a long recording at a fine
// shift has more. The header is read directly, since libpng's simple reader keeps that limit.
TEST_F(SpectrumRender, PngOfMoreThanAMillionColumns) {
  // 1 000 064 samples of the value 1; only the header's size fields are checked.
  write("long.dat", rawBytes(std::vector<std::int16_t>(1'000'064, 1)));

  const Outcome result = run({"--fft", "64", "--shift", "6", "long.dat", "long.png"});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string png = readAll(file("long.png"));
  // The 8-byte PNG signature and the IHDR length and type come first, so width and height are
  // big-endian words at bytes 16 and 20.
  ASSERT_GE(png.size(), 24u);
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(png[at])} << 24 | std::uint32_t{static_cast<unsigned char>(png[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(png[at + 2])} << 8 | std::uint32_t{static_cast<unsigned char>(png[at + 3])};
  };
  // Here S = 1 000 064 is a multiple of 64, so the count is S + 1 = 1 000 065.
  EXPECT_EQ(be32(16), 1'000'064u + 1);  // (S div 64) * 64 + 1 columns
  // 32 rows at FFT 64, as in the 299 969 x 32 image above.
  EXPECT_EQ(be32(20), 32u);
}

struct ViewCase {
  const char* name;
  const char* view;
  std::int32_t width;
  std::int32_t height;
  std::int32_t position;  // -1: the last scroll position, the last frame in the last view column
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ComposedView : public SpectrumRender, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ComposedView, IsTheWindowsView) {
  const ViewCase& c = GetParam();
  write("in.wav", waveFile(testSignal()));
  const Outcome result = run({"--fft", "256", "--shift", "2", "--view", c.view, "in.wav", "view.png"});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // The expected build takes the view's size as its paint box.
  const SignalStore store = builtStore(256, 2, c.width, c.height);
  GreyImage expected(c.width, c.height);
  // composeView fits the whole reference into the view box from a given column; for -1 that column
  // is columnCount - width, so the last view column shows the last frame.
  composeView(referenceImage(store), c.position >= 0 ? c.position : store.columnCount - c.width, expected);
  EXPECT_TRUE(sameImage(readPng(file("view.png")), expected));
}

// WiderThanTheSpectrogram asks for +3 yet expects scroll 0, and the stretch case asks for 300 rows
// from a build with fewer.
INSTANTIATE_TEST_SUITE_P(SpectrumRender, ComposedView,
                         ::testing::Values(ViewCase{"ShrunkAndScrolled", "40x50+5", 40, 50, 5},
                                           ViewCase{"StretchedFromTheStart", "30x300", 30, 300, 0},
                                           ViewCase{"PositionPastTheEndStopsAtTheLastFrame", "40x64+1000", 40, 64, -1},
                                           ViewCase{"WiderThanTheSpectrogram", "120x64+3", 120, 64, 0}),
                         testing_support::CaseName());

// The signal the expected build uses: one channel or the rounded mean of both.
enum class Recorded { kLeft, kRight, kMean };

struct RecordingCase {
  const char* name;
  const char* input;
  int format;
  int channels;
  std::vector<std::string> options;
  Recorded signal;
};

void PrintTo(const RecordingCase& c, std::ostream* os) { *os << c.name; }

class Recording : public SpectrumRender, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(Recording, IsReadThroughLibsndfileWithTheChosenChannel) {
  const RecordingCase& c = GetParam();
  writeRecording(file(c.input), c.format, c.channels);
  std::vector<std::string> arguments = c.options;
  arguments.push_back(c.input);
  arguments.push_back("out.pgm");

  const Outcome result = run(arguments);

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::int16_t> signal = c.signal == Recorded::kLeft    ? testSignal()
                                           : c.signal == Recorded::kRight ? otherChannel()
                                                                          : meanOfBoth();
  // Every row passes --fft=256 and --shift=1, and the expected build uses the same two.
  EXPECT_TRUE(sameImage(readPgm(file("out.pgm")), referenceImage(builtStore(256, 1, 1, 1, signal))));
}

// 16-bit FLAC; writeRecording also uses it for the one-channel file.
constexpr int kStereoFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

// Names in any case pick libsndfile (FLAC, AIFF, CAF); --any sends a .wav and even a .dat through
// it; with no --channel the two channels are averaged as meanOfBoth does.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, Recording,
    ::testing::Values(
        RecordingCase{"FlacByNameTheMeanByDefault", "in.flac", kStereoFlac, 2, {"--fft=256", "--shift=1"}, Recorded::kMean},
        RecordingCase{"SecondChannel", "in.FLAC", kStereoFlac, 2, {"--channel", "2", "--fft=256", "--shift=1"},
                      Recorded::kRight},
        RecordingCase{"FirstChannel", "in.flac", kStereoFlac, 2, {"--channel=1", "--fft=256", "--shift=1"}, Recorded::kLeft},
        RecordingCase{"MeanAsked", "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2,
                      {"--channel", "mean", "--fft=256", "--shift=1"}, Recorded::kMean},
        RecordingCase{"AnyReadsAStereoWav", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
                      {"--any", "--channel", "2", "--fft=256", "--shift=1"}, Recorded::kRight},
        RecordingCase{"AnyWinsOverADatName", "in.dat", kStereoFlac, 2, {"--any", "--fft=256", "--shift=1"}, Recorded::kMean},
        RecordingCase{"FirstChannelOfAMonoFile", "in.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1,
                      {"--channel", "1", "--fft=256", "--shift=1"}, Recorded::kLeft}),
    testing_support::CaseName());

struct RecordingFailureCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string err;
};

void PrintTo(const RecordingFailureCase& c, std::ostream* os) { *os << c.name; }

class RecordingFailure : public SpectrumRender, public ::testing::WithParamInterface<RecordingFailureCase> {};

// Each case makes a stereo FLAC, a mono FLAC and a text file named .ogg; the names check shows a
// failed read leaves no output and no temporary file.
TEST_P(RecordingFailure, PrintsTheMessageAndExits1) {
  writeRecording(file("stereo.flac"), kStereoFlac, 2);
  writeRecording(file("mono.flac"), kStereoFlac, 1);
  write("words.ogg", "not a recording at all");
  const Outcome result = run(GetParam().arguments);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, GetParam().err);
  EXPECT_EQ(names(), (std::set<std::string>{"stereo.flac", "mono.flac", "words.ogg"}));
}

// The channel count is singular in the message for a one-channel file.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, RecordingFailure,
    ::testing::Values(
        RecordingFailureCase{"ChannelBeyondTheFile", {"--channel", "3", "stereo.flac", "out.png"},
                             "spectrum-render: --channel 3: the file has 2 channels\n"},
        RecordingFailureCase{"SecondChannelOfAMonoFile", {"--channel", "2", "mono.flac", "out.png"},
                             "spectrum-render: --channel 2: the file has 1 channel\n"},
        RecordingFailureCase{"NotARecording", {"words.ogg", "out.png"},
                             "spectrum-render: Не удалось прочитать звуковой файл: формат файла не распознан\n"}),
    testing_support::CaseName());

// --report on a successful run writes the recording's properties to standard error, ending with
// the chosen channel; 5000 frames at 8000 Hz give the 0.625 s duration.
TEST_F(SpectrumRender, ReportOfARecordingWhenAsked) {
  writeRecording(file("stereo.flac"), kStereoFlac, 2);
  const Outcome result = run({"--report", "--channel", "2", "stereo.flac", "out.pgm"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err,
            "Формат=FLAC (Free Lossless Audio Codec), Signed 16 bit PCM\nКаналов=2\nБит=16\nДискретизация=8000\n"
            "Продолжительность (с)=0.625\nДлина (отсчётов)=5000\nКанал=2\n");
}

// 32 000 samples in 2 channels: 64 000 data bytes, 16 000 frames, 2 s at 8000 Hz. Exit code 2 sets
// a refused format apart from the failures that exit 1, and no output file is created.
TEST_F(SpectrumRender, RejectedWavPrintsReportAndVerdictAndExits2) {
  write("stereo.wav", waveFile(std::vector<std::int16_t>(32000), 2));
  const Outcome result = run({"stereo.wav", "out.png"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "Маркер1=RIFF\nМаркер2=WAVE\nМаркер3=fmt \nМаркер4=data\nКаналов=2\nБит=16\nДискретизация=8000\n"
            "Продолжительность (с)=2\nДлина (байт)=64000\n\nФайл не подходит по формату!\n");
  EXPECT_EQ(names(), std::set<std::string>{"stereo.wav"});
}

// Asked for or not, the report of a rejected file is printed once, with the verdict.
TEST_F(SpectrumRender, RejectedWavWithReportAskedForPrintsItOnce) {
  write("stereo.wav", waveFile(std::vector<std::int16_t>(32000), 2));
  const Outcome result = run({"--report", "stereo.wav", "out.png"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "Маркер1=RIFF\nМаркер2=WAVE\nМаркер3=fmt \nМаркер4=data\nКаналов=2\nБит=16\nДискретизация=8000\n"
            "Продолжительность (с)=2\nДлина (байт)=64000\n\nФайл не подходит по формату!\n");
  EXPECT_EQ(names(), std::set<std::string>{"stereo.wav"});
}

// 16 000 mono samples: 32 000 bytes, 2 s. The same input is run twice, so the only difference
// between the runs is --report.
TEST_F(SpectrumRender, ReportOfAnAcceptedWavOnlyWhenAsked) {
  write("mono.wav", waveFile(std::vector<std::int16_t>(16000)));
  const std::string report =
      "Маркер1=RIFF\nМаркер2=WAVE\nМаркер3=fmt \nМаркер4=data\nКаналов=1\nБит=16\nДискретизация=8000\n"
      "Продолжительность (с)=2\nДлина (байт)=32000\n";
  EXPECT_EQ(run({"--report", "mono.wav", "out.pgm"}).err, report);
  EXPECT_EQ(run({"mono.wav", "out.pgm"}).err, "");
}

struct FailureCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string err;  // "@" stands for the temporary folder
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failure : public SpectrumRender, public ::testing::WithParamInterface<FailureCase> {};

// An older out.png and a four-byte short.wav are placed first, so every case proves that a failure
// leaves the old output untouched and writes no new file.
TEST_P(Failure, PrintsTheMessageExits1AndLeavesOutputAlone) {
  write("out.png", "an older image");
  write("short.wav", "RIFF");
  const Outcome result = run(GetParam().arguments);
  EXPECT_EQ(result.exitCode, 1);
  std::string expected = GetParam().err;
  // Only the first '@' is replaced: the missing-wav message names the folder's absolute path,
  // while the output-folder message keeps the name as given.
  if (const std::size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, dir_.string());
  EXPECT_EQ(result.err, expected);
  EXPECT_EQ(readAll(file("out.png")), "an older image");
  EXPECT_EQ(names(), (std::set<std::string>{"out.png", "short.wav"}));
}

// A missing .wav and a missing .dat give different messages; 'RIFF' alone is a read error; '8k'
// passes parsing as text and is refused with exit 1, not the usage exit 64.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, Failure,
    ::testing::Values(
        FailureCase{"MissingWav", {"missing.wav", "out.png"},
                    "spectrum-render: Cannot open file \"@/missing.wav\". No such file or directory\n"},
        FailureCase{"MissingDat", {"missing.dat", "out.png"}, "spectrum-render: File not found\n"},
        FailureCase{"ShortWav", {"short.wav", "out.png"}, "spectrum-render: Stream read error\n"},
        FailureCase{"RateNotAnInteger", {"--rate", "8k", "short.wav", "out.png"},
                    "spectrum-render: '8k' is not a valid integer value\n"},
        FailureCase{"OutputFolderMissing", {"short.wav", "no/out.png"},
                    "spectrum-render: Cannot create file \"no/out.png\". No such file or directory\n"}),
    testing_support::CaseName());

struct TableCase {
  const char* name;
  std::vector<std::string> options;  // besides --fft 256 --shift 2 --csv t.csv
  const char* image;                 // "" for the table alone
  std::int64_t first;
  // The expected table covers the half-open column range [first, end).
  std::int64_t end;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class CsvTable : public SpectrumRender, public ::testing::WithParamInterface<TableCase> {};

// The table is the core's of the columns taken. 5000 samples at 8000 Hz, frames 8 ms apart: 79
// frames, of which the picture's 77 columns hold the first 77.
TEST_P(CsvTable, IsTheCoresTableOfTheColumnsTaken) {
  const TableCase& c = GetParam();
  write("in.wav", waveFile(testSignal()));
  std::vector<std::string> arguments{"--fft", "256", "--shift", "2", "--csv", "t.csv"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back("in.wav");
  // The image operand is added only when the row has one; with --csv the program accepts INPUT
  // alone.
  if (*c.image != '\0') arguments.push_back(c.image);
  const Outcome result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::set<std::string> expectedNames{"in.wav", "t.csv"};
  if (*c.image != '\0') expectedNames.insert(c.image);
  EXPECT_EQ(names(), expectedNames);

  // The test's own build at FFT 256 and shift 2; its table over [first, end) is the expected file.
  const SignalStore store = builtStore(256, 2);
  {
    OutputFile expected(file("expected.csv").string());
    struct : TaskProgress {
      void report(std::int64_t, std::int64_t) override {}
      bool stopRequested() const override { return false; }
    } never;
    // The row's range goes in as the last two fields, at the 8000 Hz rate.
    writeMagnitudeCsv({signalSpanOf(store), analysisSettingsOf(store), 8000, c.first, c.end}, expected, never);
    expected.commit();
  }
  EXPECT_EQ(readAll(file("t.csv")), readAll(file("expected.csv")));
  if (*c.image != '\0') {
    EXPECT_TRUE(sameImage(readImage(file(c.image)), referenceImage(store)));
  }
}

// Frames start 8 ms apart: --from 0.1 is 12.5 frames, so the first is 13, and --to 0.2 takes frame
// 25, so end is 26; a view +1000 clamps to 79 - 40 = 39, cut at the 77 picture columns; zoom 4 at
// +3 starts at 3 * 4 = 12 and spans 10 * 4 = 40; 2x at +7 spans 50 / 2 = 25 columns, to 32.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, CsvTable,
    ::testing::Values(TableCase{"WholeRecording", {}, "", 0, 77},
                      TableCase{"BesideTheImage", {}, "out.pgm", 0, 77},
                      TableCase{"FromTo", {"--from", "0.1", "--to", "0.2"}, "", 13, 26},
                      TableCase{"FromOnly", {"--from", "0.5"}, "", 63, 77},
                      TableCase{"ToOnly", {"--to", "0.05"}, "", 0, 7},
                      TableCase{"View", {"--view", "40x50+5"}, "", 5, 45},
                      TableCase{"ViewPastTheEnd", {"--view", "40x50+1000"}, "", 39, 77},
                      TableCase{"ViewZoomedOut", {"--zoom", "4", "--view", "10x50+3"}, "", 12, 52},
                      TableCase{"ViewZoomedIn", {"--zoom", "2x", "--view", "50x64+7"}, "", 7, 32}),
    testing_support::CaseName());

// Each failing run must exit 1 and leave nothing beside the two inputs. 0.1001 to 0.1039 s is
// 100.1 to 103.9 ms, with no frame between those at 96 and 104 ms; a raw input given --rate 0
// cannot give the table.
TEST_F(SpectrumRender, TableFailuresExit1AndLeaveNoFile) {
  write("in.wav", waveFile(testSignal()));
  write("in.dat", rawBytes(testSignal()));
  const struct {
    std::vector<std::string> arguments;
    const char* err;
  } cases[] = {
      {{"--from", "1", "--csv", "t.csv", "in.wav", "out.png"},
       "spectrum-render: --from 1 s is past the end of the recording, which lasts 0.625 s\n"},
      {{"--fft", "256", "--shift", "2", "--from", "0.1001", "--to", "0.1039", "--csv", "t.csv", "in.wav"},
       "spectrum-render: No frame starts between 0.1001 s and 0.1039 s\n"},
      {{"--rate", "0", "--csv", "t.csv", "in.dat"}, "spectrum-render: Cannot write the table: the sampling rate is 0 Hz\n"},
      {{"--csv", "no/t.csv", "in.wav", "out.png"},
       "spectrum-render: Cannot create file \"no/t.csv\". No such file or directory\n"},
  };
  // The runs share the folder, so each case also checks that the ones before it left nothing.
  for (const auto& c : cases) {
    const Outcome result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(names(), (std::set<std::string>{"in.wav", "in.dat"}));
  }
}

struct ZoomedCase {
  const char* name;
  const char* zoom;
  const char* view;  // "" for the whole image
  std::int32_t width;
  std::int32_t height;
  // For a whole image, width, height and position are 0, and the width is worked out from the
  // zoom.
  std::int32_t position;
};

void PrintTo(const ZoomedCase& c, std::ostream* os) { *os << c.name; }

class ZoomedRender : public SpectrumRender, public ::testing::WithParamInterface<ZoomedCase> {};

// Against the whole reference image: each pixel the maximum of the columns it covers, then (for a
// view) the vertical area averaging; the whole image at a zoom keeps every row.
TEST_P(ZoomedRender, ShowsTheMaximumOfTheCoveredColumns) {
  const ZoomedCase& c = GetParam();
  write("in.wav", waveFile(testSignal()));
  std::vector<std::string> arguments{"--fft", "256", "--shift", "2", "--zoom", c.zoom};
  if (*c.view != '\0') arguments.insert(arguments.end(), {"--view", c.view});
  arguments.insert(arguments.end(), {"in.wav", "out.png"});
  const Outcome result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // std::max keeps the paint box at least 1 x 1 for the whole-image rows, whose size is 0.
  const SignalStore store = builtStore(256, 2, std::max(c.width, 1), std::max(c.height, 1));
  const GreyImage whole = referenceImage(store);
  // These rows hold only valid zoom texts, so the optional is dereferenced without a check.
  const ZoomLevel zoom = *parseZoomArgument(c.zoom);
  const bool isView = *c.view != '\0';
  std::int32_t width = c.width;
  if (!isView) {
    // Zoomed in, each column takes factor pixels; zoomed out, the width is columns divided by
    // factor, rounded up. Example: 77 columns at '8' give (77 + 7) / 8 = 10 pixels; at '2x' they
    // give 154.
    width = zoom.kind == ZoomLevel::Kind::kIn ? whole.width() * zoom.factor
                                              : (whole.width() + zoom.factor - 1) / zoom.factor;
  }
  // The window's geometry counts the frames; the image's columns are what exists.
  const ZoomGeometry geometry(zoom, isView ? store.columnCount : whole.width(), width);
  // The scroll is clamped to the geometry's maximum, as the window's scroll bar would be:
  // OutPastTheEnd asks for 100.
  const std::int32_t value = isView ? std::min(c.position, geometry.scrollMaximum()) : 0;
  GreyImage columns(width, whole.height());
  for (std::int32_t x = 0; x < width; ++x) {
    const ColumnRange span = geometry.columnsAt(value, x);
    // The geometry counts frames, which may run past the picture's columns, so the span is cut at
    // the image width, and a pixel whose span is then empty is skipped.
    const std::int64_t end = std::min<std::int64_t>(span.end, whole.width());
    if (span.first >= end) continue;
    for (std::int32_t r = 0; r < whole.height(); ++r) {
      std::uint8_t level = 0;
      // Each pixel takes the maximum level over the columns its span covers, row by row.
      for (std::int64_t k = span.first; k < end; ++k) level = std::max(level, whole.pixel(static_cast<std::int32_t>(k), r));
      columns.setPixel(x, r, level);
    }
  }
  if (!isView) {
    EXPECT_TRUE(sameImage(readPng(file("out.png")), columns));
    return;
  }
  GreyImage expected(c.width, c.height);
  // The columns are already scrolled and as wide as the view, so composing from 0 adds only the
  // vertical fitting.
  composeView(columns, 0, expected);
  EXPECT_TRUE(sameImage(readPng(file("out.png")), expected));
}

// 'fit' into a 200-pixel view stretches the 77 columns, and '1' must give the same result as an
// unzoomed view.
INSTANTIATE_TEST_SUITE_P(SpectrumRender, ZoomedRender,
                         ::testing::Values(ZoomedCase{"FitIntoAView", "fit", "30x40", 30, 40, 0},
                                           ZoomedCase{"FitWiderThanTheColumns", "fit", "200x40", 200, 40, 0},
                                           ZoomedCase{"OutScrolledInPixels", "4", "10x50+3", 10, 50, 3},
                                           ZoomedCase{"OutPastTheEnd", "2", "20x50+100", 20, 50, 100},
                                           ZoomedCase{"InScrolledInColumns", "4x", "50x64+7", 50, 64, 7},
                                           ZoomedCase{"OneToOne", "1", "40x50+5", 40, 50, 5},
                                           ZoomedCase{"WholeImageOut", "8", "", 0, 0, 0},
                                           ZoomedCase{"WholeImageIn", "2x", "", 0, 0, 0}),
                         testing_support::CaseName());

// Zoomed, the view takes the look's band as the window's does: the band's rows, stretched.
TEST_F(SpectrumRender, ZoomedViewShowsTheBandsRows) {
  write("in.wav", waveFile(testSignal()));
  const Outcome result =
      run({"--fft", "256", "--shift", "2", "--zoom", "2x", "--band", "500:2000", "--view", "50x64+7", "in.wav", "out.png"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const SignalStore store = builtStore(256, 2, 50, 64);
  const GreyImage whole = referenceImage(store);
  GreyImage columns(50, whole.height());
  for (std::int32_t x = 0; x < 50; ++x) {
    // At 2x each column fills two pixels, so pixel x shows column 7 + x / 2: pixels 0 and 1 both
    // show column 7.
    for (std::int32_t r = 0; r < whole.height(); ++r) columns.setPixel(x, r, whole.pixel(7 + x / 2, r));
  }
  ViewComposer composer;
  // bandRows picks the bin rows of 500..2000 Hz at 8000 Hz and FFT 256, and the composer stretches
  // only those into the 64 rows.
  composer.setRowBand(bandRows(FrequencyBand{500, 2000}, 8000, 256));
  GreyImage expected(50, 64);
  composer.compose(columns, 0, expected);
  EXPECT_TRUE(sameImage(readPng(file("out.png")), expected));
}

// Zoom mistakes are usage errors: exit 64, the help pointer line after the message, and no file
// written.
TEST_F(SpectrumRender, ZoomUsageErrors) {
  write("in.wav", waveFile(testSignal()));
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--zoom", "3", "in.wav", "out.png"}, "--zoom must be 8x, 4x, 2x, 1, 2, 4, ... 1024 or fit, not '3'"},
      {{"--zoom", "fit", "in.wav", "out.png"}, "--zoom fit needs --view, the width to fit into"},
  };
  for (const auto& c : cases) {
    const Outcome result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.err, std::string("spectrum-render: ") + c.message +
                              "\nTry 'spectrum-render --help' for more information.\n");
  }
  EXPECT_EQ(names(), std::set<std::string>{"in.wav"});
}

// 64 for a usage error and 0 for --help, which writes its usage text on standard output.
TEST_F(SpectrumRender, UsageErrorExits64AndPointsToHelp) {
  write("in.wav", waveFile(testSignal()));
  const Outcome result = run({"--fft", "100", "in.wav", "out.png"});
  EXPECT_EQ(result.exitCode, 64);
  EXPECT_EQ(result.err,
            "spectrum-render: --fft must be 64, 128, 256, 512, 1024, 2048 or 4096, not '100'\n"
            "Try 'spectrum-render --help' for more information.\n");
  EXPECT_EQ(names(), std::set<std::string>{"in.wav"});

  const Outcome help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: spectrum-render [options] INPUT OUTPUT\n")) << help.out;
}

// The looks of the menu «Вид» on the command line, against the window's own composition: tiles
// with the same level mapping and a composer with the same band; colour maps as RGB PNG.
struct LookCase {
  const char* name;
  std::vector<std::string> options;
  LevelMapping levels;
  FrequencyBand band;
  Palette palette;
  // Linear by default, so rows that name no scale take the band's rows through bandRows.
  FrequencyScale frequencyScale = FrequencyScale::kLinear;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class RenderedLook : public SpectrumRender, public ::testing::WithParamInterface<LookCase> {};

// The RGB pixels of a PNG, three bytes each; empty when it is not one.
std::vector<std::uint8_t> readRgbPng(const fs::path& path, std::int32_t& width, std::int32_t& height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  // PNG_FORMAT_RGB makes libpng convert grey files too, so grey and colour outputs are read the
  // same way.
  png.format = PNG_FORMAT_RGB;
  width = static_cast<std::int32_t>(png.width);
  height = static_cast<std::int32_t>(png.height);
  // PNG_IMAGE_SIZE gives the buffer size for the chosen format: 3 * width * height bytes.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

TEST_P(RenderedLook, IsTheWindowsView) {
  const LookCase& c = GetParam();
  write("in.wav", waveFile(testSignal()));
  std::vector<std::string> arguments{"--fft", "256", "--shift", "2", "--view", "40x50+5"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.insert(arguments.end(), {"in.wav", "view.png"});
  const Outcome result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  SignalStore store = builtStore(256, 2, 40, 50);
  TiledSpectrogram tiles(1 << 24, 2);
  tiles.setAnalysis(signalSpanOf(store), 1, analysisSettingsOf(store));
  tiles.setLevelMapping(c.levels);
  tiles.computeNow(0, tiles.width());
  ViewComposer composer;
  // The linear scale takes the band's rows as one block; log and mel give each of the 50 view rows
  // its own span of bin rows between the ends from scaleEnds.
  if (c.frequencyScale == FrequencyScale::kLinear) {
    composer.setRowBand(bandRows(c.band, 8000, 256));
  } else {
    composer.setMaxRows(scaleRows(c.frequencyScale, scaleEnds(c.frequencyScale, c.band, 8000, 256), 8000, 256, 50));
  }
  GreyImage expected(40, 50);
  composer.compose(tiles, 5, expected);

  std::int32_t width = 0;
  std::int32_t height = 0;
  const std::vector<std::uint8_t> rgb = readRgbPng(file("view.png"), width, height);
  ASSERT_EQ(width, 40);
  ASSERT_EQ(height, 50);
  for (std::int32_t y = 0; y < 50; ++y) {
    for (std::int32_t x = 0; x < 40; ++x) {
      // The colour table's entry packs red, green and blue as the next line builds them from the
      // PNG's three bytes, so the grey palettes are checked through the same table.
      const std::uint32_t colour = colourTable(c.palette)[expected.pixel(x, y)];
      // Pixel (x, y) of a packed RGB buffer 40 pixels wide; the ASSERT stops at the first
      // mismatch.
      const std::uint8_t* pixel = rgb.data() + 3 * (y * 40 + x);
      ASSERT_EQ((std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2], colour) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, RenderedLook,
    ::testing::Values(LookCase{"Grey", {}, {}, {}, Palette::kGrey},
                      LookCase{"GainFour", {"--gain", "4"}, {LevelScale::kLinear, 4, -100}, {}, Palette::kGrey},
                      LookCase{"DecibelsWithAFloor", {"--scale", "db", "--floor=-80"}, {LevelScale::kDecibel, 1, -80}, {},
                               Palette::kGrey},
                      LookCase{"BandInViridis", {"--band", "500:2000", "--palette", "viridis", "--scale", "db"},
                               {LevelScale::kDecibel, 1, -100}, {500, 2000}, Palette::kViridis},
                      LookCase{"Magma", {"--palette", "magma"}, {}, {}, Palette::kMagma},
                      LookCase{"LogScaleInDecibels", {"--freq-scale", "log", "--scale", "db"},
                               {LevelScale::kDecibel, 1, -100}, {}, Palette::kGrey, FrequencyScale::kLog},
                      LookCase{"MelScaleOfABand", {"--freq-scale", "mel", "--band", "300:3000", "--palette", "magma"},
                               {}, {300, 3000}, Palette::kMagma, FrequencyScale::kMel},
                      LookCase{"InverseGrey", {"--palette", "inverse-grey", "--gain", "2"}, {LevelScale::kLinear, 2, -100},
                               {}, Palette::kInverseGrey}),
    testing_support::CaseName());

// The whole image in a look: all columns, only the band's rows.
TEST_F(SpectrumRender, WholeImageInDecibelsOfABand) {
  write("in.wav", waveFile(testSignal()));
  const Outcome result = run({"--fft", "128", "--scale", "db", "--band", "1000:2000", "in.wav", "out.pgm"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // FFT 128 at the default shift 0, as in the run.
  SignalStore store = builtStore(128, 0);
  TiledSpectrogram tiles(1 << 24, 2);
  tiles.setAnalysis(signalSpanOf(store), 1, analysisSettingsOf(store));
  tiles.setLevelMapping({LevelScale::kDecibel, 1, -100});
  tiles.computeNow(0, tiles.width());
  const ViewComposer::RowBand rows = bandRows({1000, 2000}, 8000, 128);
  ASSERT_EQ(rows.count, 16);  // bins 17 .. 32 of 62.5 Hz: bin 16 ends where the band starts
  GreyImage expected(static_cast<std::int32_t>(tiles.width()), rows.count);
  std::vector<ColumnBlock> blocks;
  // readColumns returns the computed columns in blocks; each block's pixels are indexed by bin row
  // times stride plus the column within the block.
  tiles.readColumns(0, tiles.width(), blocks);
  for (const ColumnBlock& block : blocks) {
    for (std::int32_t y = 0; y < rows.count; ++y) {
      for (std::int32_t x = 0; x < block.columnCount; ++x) {
        // Output row y is bin row rows.first + y: only the band's rows are copied, and every
        // column is kept.
        expected.setPixel(static_cast<std::int32_t>(block.firstColumn) + x, y,
                          block.pixels[(rows.first + y) * block.stride + x]);
      }
    }
  }
  EXPECT_TRUE(sameImage(readPgm(file("out.pgm")), expected));
}

// The whole image on a scale keeps its height, each row the maximum of the rows the scale gives
// it, as a view of that height would show every column.
TEST_F(SpectrumRender, WholeImageOnTheLogScaleOfABand) {
  write("in.wav", waveFile(testSignal()));
  const Outcome result = run({"--fft", "128", "--freq-scale", "log", "--band", "0:2000", "in.wav", "out.pgm"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  SignalStore store = builtStore(128, 0);
  TiledSpectrogram tiles(1 << 24, 2);
  tiles.setAnalysis(signalSpanOf(store), 1, analysisSettingsOf(store));
  tiles.computeNow(0, tiles.width());
  const ViewComposer::RowBand rows = bandRows({0, 2000}, 8000, 128);
  ASSERT_EQ(rows.count, 32);
  const FrequencyBand ends = scaleEnds(FrequencyScale::kLog, {0, 2000}, 8000, 128);
  // The lower end moves from 0 Hz up to 62.5 Hz, one bin width at 8000 Hz and FFT 128, since a log
  // scale cannot start at 0.
  ASSERT_EQ(ends, (FrequencyBand{62.5, 2000}));
  // One span of bin rows for each output row, 32 in all, so the image keeps the band's height.
  const std::vector<ViewComposer::RowBand> table = scaleRows(FrequencyScale::kLog, ends, 8000, 128, rows.count);
  GreyImage expected(static_cast<std::int32_t>(tiles.width()), rows.count);
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(0, tiles.width(), blocks);
  for (const ColumnBlock& block : blocks) {
    for (std::int32_t y = 0; y < rows.count; ++y) {
      const ViewComposer::RowBand& span = table[static_cast<std::size_t>(y)];
      for (std::int32_t x = 0; x < block.columnCount; ++x) {
        std::uint8_t level = 0;
        // Each output pixel is the maximum over its span's bin rows.
        for (std::int32_t r = span.first; r < span.first + span.count; ++r) {
          level = std::max(level, block.pixels[r * block.stride + x]);
        }
        expected.setPixel(static_cast<std::int32_t>(block.firstColumn) + x, y, level);
      }
    }
  }
  EXPECT_TRUE(sameImage(readPgm(file("out.pgm")), expected));
}

TEST_F(SpectrumRender, ColourMapIntoPgmIsAUsageError) {
  write("in.wav", waveFile(testSignal()));
  // A colour map written to a .pgm is refused before anything is written: exit 64 and only the
  // input left.
  const Outcome result = run({"--palette", "viridis", "in.wav", "out.pgm"});
  EXPECT_EQ(result.exitCode, 64);
  EXPECT_EQ(result.err,
            "spectrum-render: --palette viridis is a colour map: PGM is grey; write a PNG\n"
            "Try 'spectrum-render --help' for more information.\n");
  EXPECT_EQ(names(), std::set<std::string>{"in.wav"});
}

// --axes frames the same picture with its scales and legend: the picture unchanged at its place,
// the colour bar of levels 255 (top) to 0 (bottom) 8 pixels wide right of it after a 4-pixel gap,
// the margins white with black marks and labels.
TEST_F(SpectrumRender, AxesFrameThePictureUnchanged) {
  write("in.wav", waveFile(testSignal()));
  struct Case {
    std::vector<std::string> options;
    const char* output;
  };
  // A view, and a whole image in decibels of a band, are each rendered plain and with --axes.
  const Case cases[] = {{{"--view", "300x120+2"}, "v.pgm"}, {{"--scale", "db", "--band", "0:3000"}, "w.pgm"}};
  for (const Case& c : cases) {
    std::vector<std::string> plain = c.options;
    // The 'plain-' prefix keeps both outputs side by side in the folder.
    plain.insert(plain.end(), {"in.wav", std::string("plain-") + c.output});
    std::vector<std::string> framed = c.options;
    framed.insert(framed.end(), {"--axes", "in.wav", c.output});
    ASSERT_EQ(run(plain).exitCode, 0);
    const Outcome result = run(framed);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const GreyImage picture = readPgm(file(std::string("plain-") + c.output));
    const GreyImage image = readPgm(file(c.output));
    // The picture starts at the top row, so the bottom margin is all the extra height.
    const std::int32_t bottom = image.height() - picture.height();
    EXPECT_EQ(bottom, 15);  // tick, gap, a 7-pixel line, gap
    // The picture stands after the frequency scale's labels: the first place it is found.
    const auto pictureAt = [&](std::int32_t left) {
      for (std::int32_t y = 0; y < picture.height(); ++y) {
        for (std::int32_t x = 0; x < picture.width(); ++x) {
          if (image.pixel(left + x, y) != picture.pixel(x, y)) return false;
        }
      }
      return true;
    };
    // The picture is searched for left to right; the ASSERT after the loop fails when no offset
    // matches.
    std::int32_t left = 0;
    while (left + picture.width() <= image.width() && !pictureAt(left)) ++left;
    ASSERT_LE(left + picture.width(), image.width());
    // More than 20 columns of frequency labels stand left of the picture.
    EXPECT_GT(left, 20);
    const std::int32_t barLeft = left + picture.width() + 4;
    EXPECT_GT(image.width(), barLeft + 8 + 10);  // the bar's marks and labels
    std::int32_t black = 0;
    for (std::int32_t y = 0; y < image.height(); ++y) {
      for (std::int32_t x = 0; x < image.width(); ++x) {
        const bool inPicture = x >= left && x < left + picture.width() && y < picture.height();
        const bool inBar = x >= barLeft && x < barLeft + 8 && y < picture.height();
        if (inPicture) continue;
        if (inBar) {
          // legendLevelAt gives the bar's level for row y of a bar as tall as the picture.
          ASSERT_EQ(image.pixel(x, y), legendLevelAt(y, picture.height())) << x << ", " << y;
        } else {
          // Outside the picture and the bar, every pixel is pure white or black, with no grey
          // between.
          ASSERT_TRUE(image.pixel(x, y) == 0 || image.pixel(x, y) == 255) << x << ", " << y;
          black += image.pixel(x, y) == 0;
        }
      }
    }
    EXPECT_GT(black, 100);  // marks and labels on both scales and the legend
  }
}

// --from and --to write the whole image's columns of the frames starting in the range, in any
// look: the same pixels as the whole image written with the same options, cut to those columns.
struct RangeCase {
  const char* name;
  const char* input;                 // ".wav" holds testSignal(), ".dat" a long raw signal at 48 kHz
  std::vector<std::string> options;  // besides --from and --to
  std::vector<std::string> range;
  std::int32_t first;  // the range's first column in the whole image
  std::int32_t width;
  const char* cacheMegabytes;  // SPECTRUM_CACHE_MB, or nothing
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RangeImage : public SpectrumRender, public ::testing::WithParamInterface<RangeCase> {};

// Example, FromAndTo: frames start 8 ms apart, 0.1 s is 12.5 frames, so the first column is 13,
// and 0.4 s is column 50, so 50 - 13 + 1 = 38 columns; in the long case, one column per sample at
// 48 kHz runs from 48 000 to 240 000, which is 192 001 columns.
TEST_P(RangeImage, IsTheWholeImagesColumnsOfTheRange) {
  const RangeCase& c = GetParam();
  const std::string input = c.input;
  if (input.ends_with(".wav")) {
    write(input, waveFile(testSignal()));
  } else {
    std::vector<std::int16_t> samples(300'000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 7919 % 20011) - 10005);
    write(input, rawBytes(samples));
  }
  std::vector<std::string> whole = c.options;
  whole.insert(whole.end(), {input, "whole.png"});
  std::vector<std::string> ranged = c.options;
  ranged.insert(ranged.end(), c.range.begin(), c.range.end());
  ranged.insert(ranged.end(), {input, "range.png"});
  // The bound is set around both runs, so the whole image and the range are written under the same
  // memory limit.
  if (*c.cacheMegabytes != '\0') ::setenv("SPECTRUM_CACHE_MB", c.cacheMegabytes, 1);
  const Outcome wholeResult = run(whole);
  const Outcome result = run(ranged);
  ::unsetenv("SPECTRUM_CACHE_MB");
  ASSERT_EQ(wholeResult.exitCode, 0) << wholeResult.err;
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  // Grey and colour alike, as RGB.
  std::int32_t wholeWidth = 0, height = 0, width = 0, rangeHeight = 0;
  // Both files are read as RGB, so grey and colour outputs compare byte for byte alike.
  const std::vector<std::uint8_t> wholePixels = readRgbPng(file("whole.png"), wholeWidth, height);
  const std::vector<std::uint8_t> rangePixels = readRgbPng(file("range.png"), width, rangeHeight);
  ASSERT_EQ(width, c.width);
  ASSERT_EQ(rangeHeight, height);
  // The range must lie inside the whole image.
  ASSERT_LE(c.first + c.width, wholeWidth);
  for (std::int32_t y = 0; y < height; ++y) {
    const auto row = rangePixels.begin() + static_cast<std::ptrdiff_t>(y) * width * 3;
    // Row y of the range starts at byte (y * wholeWidth + first) * 3 of the whole image; the sum
    // is taken in ptrdiff_t, wide enough for the long image.
    const auto wholeRow = wholePixels.begin() + (static_cast<std::ptrdiff_t>(y) * wholeWidth + c.first) * 3;
    ASSERT_TRUE(std::equal(row, row + width * 3, wholeRow)) << "row " << y;
  }
}

// testSignal(): 77 columns 8 ms apart at 256 points and shift 2. The long signal: 299 969 columns
// of one sample at 64 points and shift 6, 48 kHz.
INSTANTIATE_TEST_SUITE_P(
    SpectrumRender, RangeImage,
    ::testing::Values(
        RangeCase{
            "FromAndTo", "in.wav", {"--fft", "256", "--shift", "2"}, {"--from", "0.1", "--to", "0.4"}, 13, 38, ""},
        RangeCase{"FromToTheEnd", "in.wav", {"--fft", "256", "--shift", "2"}, {"--from", "0.5"}, 63, 14, ""},
        RangeCase{"ToInALookWithABand",
                  "in.wav",
                  {"--fft", "256", "--shift", "2", "--scale", "db", "--band", "1000:3000", "--palette", "magma"},
                  {"--to", "0.2"},
                  0,
                  26,
                  ""},
        RangeCase{"InverseGreyWithAGain",
                  "in.wav",
                  {"--palette", "inverse-grey", "--gain", "4"},
                  {"--from", "0.2", "--to", "0.3"},
                  4,
                  1,
                  ""},
        RangeCase{"BeyondTheMemoryBoundInPieces",
                  "long.dat",
                  {"--fft", "64", "--shift", "6"},
                  {"--from", "1", "--to", "5"},
                  48000,
                  192001,
                  "1"}),
    testing_support::CaseName());

TEST_F(SpectrumRender, RangeWithoutAFrameIsRefused) {
  write("in.wav", waveFile(testSignal()));  // 0.625 s, frames 8 ms apart at 256 points and shift 2
  const struct {
    std::vector<std::string> range;
    const char* message;
  } cases[] = {
      {{"--from", "1"}, "--from 1 s is past the end of the recording, which lasts 0.625 s"},
      {{"--from", "0.101", "--to", "0.1035"}, "No frame starts between 0.101 s and 0.1035 s"},
  };
  // 0.101 to 0.1035 s is 101 to 103.5 ms, between the frames at 96 and 104 ms. The exit is 1 with
  // no help line, and since the runs share the folder, each also checks that no output remains.
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"--fft", "256", "--shift", "2"};
    arguments.insert(arguments.end(), c.range.begin(), c.range.end());
    arguments.insert(arguments.end(), {"in.wav", "out.png"});
    const Outcome result = run(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, std::string("spectrum-render: ") + c.message + "\n");
    EXPECT_EQ(names(), std::set<std::string>{"in.wav"});
  }
}

}  // namespace
}  // namespace spectrum
