/*
 * Turns the renderer's argument list into RenderOptions or a message. Options are read in one
 * pass, each taking its value after "=" or from the next argument; mistakes are only noted, the
 * first kept, so that a later --help still wins. Combined checks follow once the operands are
 * known, then the rate text is converted once to fail early. The usage text and the error messages
 * build their choice lists from the same tables as the parsers.
 */
#include "render/render_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "analysis/analysis_choices.h"
#include "analysis/window_table.h"
#include "common/app_error.h"
#include "common/file_name.h"
#include "common/str_to_int.h"
#include "render/look_options.h"
#include "signal/sound_file_extensions.h"

namespace spectrum {

namespace {

// Plain decimal digits, nothing else, within the range of Count.
template <class Count = std::int32_t>
std::optional<Count> parseCount(std::string_view text) {
  // Checking the digits first refuses a sign or spaces, which from_chars would otherwise parse or
  // stop at; a value too large for Count fails in from_chars.
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  Count value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parseFftSize(std::string_view text) {
  const auto n = parseCount(text);
  // Only sizes that isChoosableFftSize accepts are returned.
  if (!n || !isChoosableFftSize(*n)) return std::nullopt;
  return n;
}

std::optional<std::int32_t> parseShift(std::string_view text) {
  const auto k = parseCount(text);
  // Digits only, so the shift is never negative; it is at most kLastShiftIndex.
  if (!k || *k > kLastShiftIndex) return std::nullopt;
  return k;
}

// "64, 128, ... or 4096"
std::string fftSizeChoices() {
  std::string text;
  for (std::size_t i = 0; i < kFftSizes.size(); ++i) {
    // The last item is joined by " or ", the others by ", "; a single size stands alone.
    if (i > 0) text += i + 1 == kFftSizes.size() ? " or " : ", ";
    text += std::to_string(kFftSizes[i]);
  }
  return text;
}

std::string lastShift() { return std::to_string(kLastShiftIndex); }

// "rect, hann, ... or flat-top"
std::string windowChoices() {
  std::string text;
  for (std::size_t i = 0; i < kWindowChoices.size(); ++i) {
    if (i > 0) text += i + 1 == kWindowChoices.size() ? " or " : ", ";
    text += kWindowChoices[i].name;
  }
  return text;
}

// WxH or WxH+POS, W and H at least 1.
std::optional<ViewRequest> parseView(std::string_view text) {
  // Either letter case of the x separates width and height, and the '+' is searched only after it.
  const std::size_t times = text.find_first_of("xX");
  if (times == std::string_view::npos) return std::nullopt;
  const std::size_t plus = text.find('+', times);
  const auto width = parseCount(text.substr(0, times));
  // Without a '+', the npos count takes the rest of the text as the height. "800x600+1200" gives
  // width 800, height 600, position 1200; "800x600+" fails on the empty position.
  const auto height = parseCount(text.substr(times + 1, plus == std::string_view::npos ? plus : plus - times - 1));
  const auto position =
      plus == std::string_view::npos ? std::optional<std::int64_t>(0) : parseCount<std::int64_t>(text.substr(plus + 1));
  if (!width || !height || !position || *width < 1 || *height < 1) return std::nullopt;
  return ViewRequest{*width, *height, *position};
}

// Non-negative seconds with a point as the decimal separator, as a command line writes them.
std::optional<double> parseSecondsOption(std::string_view text) {
  // The first character must be a digit or '.', which refuses a sign, "inf" and "nan" before
  // parsing.
  if (text.empty() || ((text.front() < '0' || text.front() > '9') && text.front() != '.')) return std::nullopt;
  double value = 0;
  // from_chars ignores the locale set in main, so the point is the separator whatever LC_NUMERIC
  // says; the fixed format refuses an exponent.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

ParseResult usageError(std::string message) {
  ParseResult result;
  result.status = ParseStatus::kUsageError;
  result.message = std::move(message);
  return result;
}

bool takesValue(std::string_view name) {
  // Any option not named here and not a plain flag is reported as unknown.
  return name == "--fft" || name == "--shift" || name == "--window" || name == "--rate" || name == "--view" || name == "--channel" ||
         isLookOption(name) ||
         name == "--zoom" || name == "--csv" || name == "--from" || name == "--to";
}

}  // namespace

ParseResult parseRenderOptions(const std::vector<std::string>& arguments) {
  ParseResult result;
  RenderOptions& options = result.options;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  // The first mistake is reported, but only after the whole line has been read: a --help
  // anywhere still gets the help.
  std::optional<std::string> mistake;
  const auto note = [&](std::string message) {
    if (!mistake) mistake = std::move(message);
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "-" and empty arguments are operands too, so "-" can name standard output.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Returns at once, whatever mistakes were noted before.
    if (argument == "-h" || argument == "--help") {
      result.status = ParseStatus::kHelp;
      return result;
    }
    if (argument == "--raw") {
      options.raw = true;
      continue;
    }
    if (argument == "--any") {
      options.any = true;
      continue;
    }
    if (argument == "--report") {
      options.report = true;
      continue;
    }
    if (argument == "--axes") {
      options.look.axes = true;
      continue;
    }

    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // "--raw=1" is unknown, since only options taking values may carry "=".
    if (!takesValue(name)) {
      note("unknown option '" + argument + "'");
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken even if it begins with '-': "--csv --help" names a table
      // "--help" rather than asking for help.
      value = arguments[++i];
    } else {
      note("option '" + name + "' needs a value");
      continue;
    }

    if (name == "--fft") {
      const auto n = parseFftSize(value);
      if (n) options.fftSize = *n;
      else note("--fft must be " + fftSizeChoices() + ", not '" + value + "'");
    } else if (name == "--shift") {
      const auto k = parseShift(value);
      if (k) options.shiftIndex = *k;
      else note("--shift must be a whole number from 0 to " + lastShift() + ", not '" + value + "'");
    } else if (name == "--window") {
      const std::optional<WindowFunction> window = windowNamed(value);
      if (window) options.window = *window;
      else note("--window must be " + windowChoices() + ", not '" + value + "'");
    } else if (name == "--channel") {
      const auto n = parseCount(value);
      // "mean" clears any earlier --channel; numbers must be at least 1.
      if (value == "mean") options.channel.reset();
      else if (n && *n >= 1) options.channel = n;
      else note("--channel must be a channel number from 1, or 'mean', not '" + value + "'");
    } else if (isLookOption(name)) {
      // The look options share one parser with their own messages.
      if (std::optional<std::string> wrong = parseLookOption(name, value, options.look)) note(*wrong);
    } else if (name == "--view") {
      const auto view = parseView(value);
      if (view) options.view = view;
      else note("--view must be WxH or WxH+POS (W, H at least 1, POS at least 0), not '" + value + "'");
    } else if (name == "--zoom") {
      const auto zoom = parseZoomArgument(value);
      if (zoom) options.zoom = *zoom;
      else note("--zoom must be 8x, 4x, 2x, 1, 2, 4, ... 1024 or fit, not '" + value + "'");
    } else if (name == "--csv") {
      if (value.empty()) note("--csv needs a file name");
      else options.csvOutput = value;
    } else if (name == "--from" || name == "--to") {
      const auto seconds = parseSecondsOption(value);
      if (!seconds) note(name + " must be seconds from 0, such as 12.5, not '" + value + "'");
      else (name == "--from" ? options.fromSeconds : options.toSeconds) = seconds;
    } else {
      // The only option left is --rate, whose text is kept as given and checked after the loop.
      options.rateText = value;
    }
  }
  // Cross-option checks run after the loop, so the order of options on the line does not matter.
  if (options.fromSeconds && options.toSeconds && *options.fromSeconds > *options.toSeconds) {
    note("--from must not be after --to");
  }
  if ((options.fromSeconds || options.toSeconds) && options.view) note("--from and --to exclude --view");
  if (options.zoom.kind == ZoomLevel::Kind::kFit && !options.view) note("--zoom fit needs --view, the width to fit into");

  if (options.raw && options.any) note("--raw and --any exclude each other");
  // These checks need the OUTPUT name, so a --csv run without an image skips them.
  if (operands.size() >= 2) {
    if (std::optional<std::string> wrong = lookConflict(options.look, formatForOutputName(operands[1]))) note(*wrong);
    // A zoomed whole image's rows are the bins themselves; a view and the columns at 1:1 take the scale.
    if (options.look.frequencyScale != FrequencyScale::kLinear && !options.view && !options.zoom.oneToOne()) {
      note("--freq-scale " + std::string(frequencyScaleName(options.look.frequencyScale)) +
           " needs --view or --zoom 1: a zoomed whole image is written with its bins as rows");
    }
    // The range's image is the whole image's columns; a zoomed whole image has other columns.
    if ((options.fromSeconds || options.toSeconds) && !options.zoom.oneToOne()) {
      note("--from and --to need --zoom 1 for the image");
    }
  }
  // With --csv the image is optional.
  const std::size_t needed = options.csvOutput.empty() ? 2 : 1;
  if (operands.size() < needed) note(operands.empty() ? "missing INPUT and OUTPUT" : "missing OUTPUT");
  if (operands.size() > 2) note("unexpected operand '" + operands[2] + "'");
  if (operands.size() == 2 && operands[1] == options.csvOutput) note("--csv and OUTPUT must be different files");
  // Only the first noted mistake is reported.
  if (mistake) return usageError(*mistake);
  options.input = operands[0];
  if (operands.size() > 1) options.output = operands[1];

  // The rate is converted by the raw loader itself; checking it here as well makes a bad one
  // fail at once, before any file is touched, and for WAV input too.
  try {
    // A bad rate gives kError, which exits with failure rather than the usage status, and the
    // options are still filled in.
    StrToInt(options.rateText);
  } catch (const AppError& error) {
    result.status = ParseStatus::kError;
    result.message = error.what();
  }
  return result;
}

bool usesRawLoader(const RenderOptions& options) {
  // --raw forces the raw loader; otherwise a name ending in ".dat" in any letter case selects it
  // unless --any is given.
  return options.raw || (!options.any && hasSuffixIgnoringCase(options.input, ".dat"));
}

bool usesSoundFileLoader(const RenderOptions& options) {
  // --any forces libsndfile; otherwise a recognised sound-file extension selects it unless --raw
  // is given.
  return options.any || (!options.raw && hasSoundFileExtension(options.input));
}

std::string usageText() {
  std::string text =
      "Usage: spectrum-render [options] INPUT OUTPUT\n"
      "       spectrum-render [options] --csv TABLE INPUT [OUTPUT]\n"
      "Writes the spectrogram of a recording as an image, pixel for pixel as the viewer builds it.\n"
      "\n"
      "  INPUT   a WAV file (canonical 44-byte header, one channel, 16 bits); raw signed 16-bit\n"
      "          little-endian samples with --raw or a name ending in \".dat\"; any recording\n"
      "          libsndfile reads (WAV of any layout, FLAC, Ogg Vorbis or Opus, AIFF, CAF, MP3,\n"
      "          ...) with --any or a name ending in .flac, .ogg, .oga, .opus, .aif, .aiff, .aifc,\n"
      "          .caf, .mp3, .w64, .rf64, .au, .snd and the like\n"
      "  OUTPUT  a PNG file; a binary PGM file when the name ends in \".pgm\"; \"-\" writes PGM\n"
      "          to standard output\n"
      "\n"
      "Options:\n"
      "  --fft N           transform size: ";
  // The FFT sizes, the last shift and the window names come from the same tables the parser checks
  // against.
  text += fftSizeChoices();
  text +=
      " (default 512)\n"
      "  --shift K         frames start N / 2^K samples apart, K from 0 to ";
  text += lastShift();
  text +=
      " (default 0)\n"
      "  --window NAME     the window each frame is weighted with before its transform: ";
  text += windowChoices();
  text +=
      "\n"
      "                    (default rect, the frame as it is); magnitudes are divided by the\n"
      "                    window's sum, so a full-scale sine on a bin is 0 dB in every window\n"
      "  --raw             read INPUT as raw samples whatever its name\n"
      "  --any             read INPUT with libsndfile whatever its name\n"
      "  --channel N|mean  of a recording with several channels, take channel N (from 1) or\n"
      "                    the mean of all channels (default: mean)\n"
      "  --rate HZ         sampling rate of raw samples (default 48000); decimal, or hexadecimal\n"
      "                    after $ or 0x\n"
      "  --view WxH[+POS]  write what the viewer shows in a W x H paint box scrolled to column\n"
      "                    POS (default 0) instead of the whole spectrogram\n"
      "  --gain G          linear brightness times G: 1, 2, 4, 8 or 16 (default 1)\n"
      "  --scale linear|db brightness linear in magnitude (default) or in decibels, 0 dB being a\n"
      "                    full-scale sine\n"
      "  --floor DB        the decibel scale's floor, black: -60, -80, -100 (default) or -120\n"
      "  --palette NAME    grey (default), inverse-grey, viridis or magma; a colour map writes an\n"
      "                    RGB PNG and cannot go to PGM\n"
      "  --band F1:F2      only the frequencies from F1 to F2 Hz (the rows of that band)\n"
      "  --freq-scale linear|log|mel\n"
      "                    the frequency scale of the height: linear (default), log10 of the\n"
      "                    frequency from one bin, or mel; off linear, each row shows the loudest\n"
      "                    of its bins (a whole image keeps its height; not with a zoomed one)\n"
      "  --axes            a frequency scale on the left and a time scale under the picture\n"
      "  --zoom Z          time zoom: 8x, 4x, 2x (pixels per column), 1 (default), 2, 4, ... 1024\n"
      "                    (columns per pixel, each pixel the maximum of its columns) or fit (the\n"
      "                    whole recording in the --view width); with --view, POS counts columns,\n"
      "                    or view pixels when zoomed out\n"
      "  --csv TABLE       also (or, without OUTPUT, only) write the magnitudes |X| of every\n"
      "                    frame shown (of the --view, else of the whole recording) as CSV: a\n"
      "                    header of bin frequencies in Hz, then a frame's start time in seconds\n"
      "                    and its magnitudes per line\n"
      "  --from SEC        only the frames starting at SEC seconds or later (image and table)\n"
      "  --to SEC          only the frames starting at SEC seconds or earlier (image and table)\n"
      "  --report          print the WAV header report (or the recording's report) to\n"
      "                    standard error\n"
      "  -h, --help        print this help and exit\n"
      "\n"
      "Exit status: 0 written, 1 error, 2 WAV file not in the accepted format, 64 usage error.\n";
  return text;
}

}  // namespace spectrum
