#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/window_function.h"
#include "signal/raw_data_loader.h"
#include "view/view_choices.h"
#include "view/zoom_level.h"

namespace spectrum {

// Exit statuses of spectrum-render. 64 is the usage-error code of sysexits.h.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitRejected = 2;
inline constexpr int kExitUsage = 64;

// --view WxH[+POS]: the window's paint box size and scroll position.
struct ViewRequest {
  std::int32_t width = 0;     // >= 1
  std::int32_t height = 0;    // >= 1
  // >= 0: the first column shown, or view pixel zoomed out (the view's position, not the scroll
  // bar's value, which stands for several of them on a very long recording); clamped to the
  // scroll range when rendering, as the scroll bar does.
  std::int64_t position = 0;
  bool operator==(const ViewRequest&) const = default;
};

struct RenderOptions {
  std::string input;
  std::string output;                  // "-" is standard output; empty when only --csv is written
  std::string csvOutput;               // --csv: the magnitudes as a table; empty for none
  std::optional<double> fromSeconds;   // --from, --to: only the frames starting within the range
  std::optional<double> toSeconds;
  std::int32_t fftSize = 512;          // one of kFftSizes
  std::int32_t shiftIndex = 0;         // K: frames start N / 2^K samples apart, 0 .. kLastShiftIndex
  WindowFunction window = WindowFunction::kRect;  // --window: the frames' window, image and table
  std::string rateText = kDefaultRate; // answer to the raw loader's rate question, as typed
  bool raw = false;                    // --raw given
  bool any = false;                    // --any given
  std::optional<std::int32_t> channel; // --channel N: channel N (from 1) of several; nothing is their mean
  bool report = false;
  std::optional<ViewRequest> view;
  ViewChoices look;                    // --gain, --scale, --floor, --palette, --band, --axes
  ZoomLevel zoom;  // --zoom: 1:1 unless given; with --view, POS counts columns at it (view pixels zoomed out)
  bool operator==(const RenderOptions&) const = default;
};

enum class ParseStatus {
  kRun,         // options holds what to do
  kHelp,        // print usageText() to standard output, exit 0
  kUsageError,  // message says what is wrong with the command line; exit kExitUsage
  kError,       // message is the viewer's own (a --rate it cannot convert); exit kExitFailure
};

struct ParseResult {
  ParseStatus status = ParseStatus::kRun;
  RenderOptions options;
  std::string message;
};

// Parses the arguments after the program name. Options and the two operands may come in any
// order; "--" ends the options, a lone "-" is an operand. Value options take their value as the
// next argument or after "=" (--fft=1024). A repeated option: the last one counts.
ParseResult parseRenderOptions(const std::vector<std::string>& arguments);

// The raw loader reads the input when --raw is given or, without --any, its name ends in ".dat"
// in any letter case.
bool usesRawLoader(const RenderOptions& options);

// The sound-file loader reads the input when --any is given or, without --raw, its name has the
// extension of one of the other recording formats (".flac", ".ogg", ".mp3", ...). Else the WAV
// loader does.
bool usesSoundFileLoader(const RenderOptions& options);

// The text of --help.
std::string usageText();

}  // namespace spectrum
