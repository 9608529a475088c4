// The builder on short random signals and random control states (any FFT size text, shift index
// -2 .. 8, views up to 64 x 64, sometimes a tiny image limit), two requests in a row so that the
// reuse test and the kept divisor are reached; then the view composed at a random position, from
// the whole image and from tiles computed on demand with a random cache size, and the cursor
// readout at random coordinates. Every outcome is checked against the builder's contract, and each
// spectrogram against the frame-by-frame reference with another batch size.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/reference_spectrogram.h"
#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "analysis/tiled_spectrogram.h"
#include "common/app_error.h"
#include "common/str_to_int.h"
#include "fuzz_support.h"
#include "view/cursor_readout.h"
#include "view/view_composer.h"

namespace spectrum::fuzz {
namespace {

constexpr std::array<const char*, 12> kSizeTexts = {"64", "128", "256", "512", "1024", "2048", "4096",
                                                    "", "0", "8192", "-64", "$40"};

BuildRequest consumeRequest(FuzzedDataProvider& provider) {
  BuildRequest request;
  // Half the time one of the listed texts, otherwise up to 12 random characters.
  request.fftSizeText = provider.ConsumeBool()
                            ? kSizeTexts[provider.ConsumeIntegralInRange<std::size_t>(0, kSizeTexts.size() - 1)]
                            : provider.ConsumeRandomLengthString(12);
  // The ranges reach past the valid ones on both sides, so negative indices and sizes are tried
  // too.
  request.shiftIndex = provider.ConsumeIntegralInRange<std::int32_t>(-2, 8);
  request.viewWidth = provider.ConsumeIntegralInRange<std::int32_t>(-2, 64);
  request.viewHeight = provider.ConsumeIntegralInRange<std::int32_t>(-2, 64);
  return request;
}

// The range test comes first so that 0 and negatives fail; n & (n - 1) clears the lowest set bit,
// so 512 & 511 = 0 passes while 768 & 767 = 512 fails.
bool selectableSize(std::int32_t n) { return n >= 64 && n <= 4096 && (n & (n - 1)) == 0; }

// Runs one request and checks what the builder's contract says of it.
void buildAndCheck(SignalStore& store, const BuildRequest& request, std::uint64_t pixelLimit,
                   std::int32_t framesPerBatch) {
  // A copy taken before the build; every rejected request must leave the store with no difference
  // from it.
  const SignalStore before = store;
  // Asked before makeFFT runs: it must be true exactly when the build rebuilds, or when it fails
  // on the pixel limit after taking the new settings.
  const bool pending = rebuildPending(store, request);
  std::optional<std::int32_t> n;
  try {
    // Parsed here on its own, so the expected outcome does not rest on the builder's parse.
    n = StrToInt(request.fftSizeText);
  } catch (const AppError&) {
  }
  std::int32_t d = shiftDivisorForIndex(request.shiftIndex);
  // When the index gives 0, the expected divisor is the previous one if it lies in 1 .. 64, else
  // 1.
  if (d == 0) d = before.shiftDivisor >= 1 && before.shiftDivisor <= 64 ? before.shiftDivisor : 1;
  // Negative view sizes from consumeRequest are expected to count as 0.
  const std::int32_t viewWidth = std::max(request.viewWidth, 0);
  const std::int32_t viewHeight = std::max(request.viewHeight, 0);

  std::string error;
  bool rebuilt = false;
  try {
    rebuilt = makeFFT(store, request, pixelLimit);
  } catch (const AppError& failure) {
    error = failure.what();
  }

  // The pixel-limit failure is the only error that still counts as a pending rebuild.
  FUZZ_REQUIRE(pending == (rebuilt || error == "Out of system resources"));
  if (!n) {
    FUZZ_REQUIRE(messageIs(error, "'" + request.fftSizeText + "' is not a valid integer value"));
    FUZZ_REQUIRE(testing_support::storeDifferences(store, before).empty());
    return;
  }
  if (!selectableSize(*n)) {
    FUZZ_REQUIRE(error == "Invalid FFT size");
    FUZZ_REQUIRE(testing_support::storeDifferences(store, before).empty());
    return;
  }
  // Same size, divisor and view dimensions: the builder must do nothing and report no rebuild.
  const bool current = *n == before.fftSize && d == before.shiftDivisor && before.viewImage.width() == viewWidth &&
                       before.viewImage.height() == viewHeight;
  if (current) {
    FUZZ_REQUIRE(error.empty() && !rebuilt);
    FUZZ_REQUIRE(testing_support::storeDifferences(store, before).empty());
    return;
  }

  FUZZ_REQUIRE(store.fftSize == *n && store.shiftDivisor == d);
  FUZZ_REQUIRE(store.samples == before.samples && store.sampleCount == before.sampleCount);
  const std::int32_t hop = *n / d;
  // One column per hop, rounded up: 700 samples, N 128, divisor 2 give hop 64 and (700 + 63) / 64
  // = 11 columns.
  FUZZ_REQUIRE(store.columnCount == (store.sampleCount + hop - 1) / hop);
  // Multiplied in 64 bits; over the limit the settings are taken but the view stays empty.
  if (static_cast<std::uint64_t>(viewWidth) * viewHeight > pixelLimit) {
    FUZZ_REQUIRE(error == "Out of system resources");
    FUZZ_REQUIRE(store.viewImage.empty());
    return;
  }
  FUZZ_REQUIRE(error.empty() && rebuilt);
  FUZZ_REQUIRE(store.fftData.size() == 2 * static_cast<std::size_t>(*n));
  FUZZ_REQUIRE(store.viewImage.width() == viewWidth && store.viewImage.height() == viewHeight);

  const GreyImage whole = wholeSpectrogram(signalSpanOf(store), analysisSettingsOf(store));
  // Whole frames times the divisor, plus one: 700 samples at N 128, divisor 2 give 5 * 2 + 1 = 11,
  // the same as the column count above.
  FUZZ_REQUIRE(static_cast<std::uint64_t>(whole.width()) == static_cast<std::uint64_t>(store.sampleCount / *n) * d + 1);
  FUZZ_REQUIRE(whole.height() == *n / 2);
  // With a whole number of frames the last column has no frame of its own and stays white.
  if (store.sampleCount % *n == 0) {
    for (std::int32_t y = 0; y < whole.height(); ++y) {
      FUZZ_REQUIRE(whole.pixel(whole.width() - 1, y) == GreyImage::kWhite);
    }
  }
  // Gathering frames into batches changes the order of the writes, never a pixel.
  GreyImage repainted(whole.width(), whole.height());
  // It must report as many painted columns as the store's column count.
  FUZZ_REQUIRE(paintSpectrogramFrames(signalSpanOf(store), analysisSettingsOf(store), repainted, framesPerBatch) ==
               store.columnCount);
  FUZZ_REQUIRE(repainted == whole);
}

void composeAndCheck(const SignalStore& store, std::int32_t position, std::size_t cacheBytes) {
  // Static, so its state is kept from one input to the next.
  static ViewComposer composer;  // kept across inputs, so its cached weights meet every geometry
  // Size 0 means no request succeeded, so there is no spectrogram to compose.
  if (store.fftSize == 0) return;
  const GreyImage source = wholeSpectrogram(signalSpanOf(store), analysisSettingsOf(store));
  // A copy of the stored view gives the size; the free function, the kept composer and the tiles
  // must all give the same pixels.
  GreyImage view = store.viewImage;
  composeView(source, position, view);
  GreyImage again = store.viewImage;
  composer.compose(source, position, again);
  FUZZ_REQUIRE(view == again);
  // The same view from tiles computed on demand, whatever the cache holds.
  TiledSpectrogram tiles(cacheBytes, 2);
  tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, analysisSettingsOf(store));
  // Widened so that a position near the int32 limit plus the width cannot overflow.
  tiles.computeNow(position, std::int64_t{position} + view.width());
  GreyImage tiled = store.viewImage;
  composeView(tiles, position, tiled);
  FUZZ_REQUIRE(tiled == view);
  for (std::int32_t x = 0; x < view.width(); ++x) {
    const std::int64_t column = std::int64_t{position} + x;
    // Columns off the spectrogram must show the beyond colour.
    const bool inside = !source.empty() && column >= 0 && column < source.width();
    for (std::int32_t y = 0; y < view.height(); ++y) {
      if (!inside) {
        FUZZ_REQUIRE(view.pixel(x, y) == kBeyondSpectrogram);
      } else if (view.height() == source.height()) {
        FUZZ_REQUIRE(view.pixel(x, y) == source.pixel(static_cast<std::int32_t>(column), y));
      }
    }
  }
}

void checkReadout(const ReadoutInput& input) {
  // Only the prefixes are checked; an exception escaping here ends the run as a finding.
  const ReadoutTexts texts = cursorReadout(input, ",");
  FUZZ_REQUIRE(texts.time.starts_with("Время: "));
  FUZZ_REQUIRE(texts.frequency.starts_with("Частота: "));
}

}  // namespace
}  // namespace spectrum::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spectrum;
  using namespace spectrum::fuzz;
  FuzzedDataProvider provider(data, size);

  SignalStore store;
  // The sample values are taken last, so the control bytes read before them do not depend on the
  // signal's length.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(provider.ConsumeIntegralInRange<std::int32_t>(0, 4000)));
  store.sampleRate = provider.ConsumeIntegral<std::int32_t>();
  // One input in eight gets a limit of 0 .. 20000 pixels, below a 64 x 64 view in some cases.
  const std::uint64_t pixelLimit =
      provider.ConsumeIntegralInRange<int>(0, 7) == 0 ? provider.ConsumeIntegralInRange<std::uint64_t>(0, 20000)
                                                      : kMaxImagePixels;
  const std::int32_t framesPerBatch = provider.ConsumeIntegralInRange<std::int32_t>(1, 100);
  const BuildRequest first = consumeRequest(provider);
  // Half the time the same request twice, which reaches the branch where nothing is rebuilt.
  const BuildRequest second = provider.ConsumeBool() ? first : consumeRequest(provider);
  const std::int32_t position = provider.ConsumeIntegral<std::int32_t>();
  const std::size_t cacheBytes = provider.ConsumeIntegralInRange<std::size_t>(0, std::size_t{1} << 22);
  ReadoutInput pointer;
  pointer.x = provider.ConsumeIntegral<std::int32_t>();
  pointer.y = provider.ConsumeIntegral<std::int32_t>();
  pointer.firstColumn = provider.ConsumeIntegral<std::int32_t>();
  pointer.shiftIndex = provider.ConsumeIntegralInRange<std::int32_t>(-2, 8);
  // Every field is raw, including impossible states, unlike pointer, which gets its signal fields
  // from the store after the builds.
  ReadoutInput anything;
  anything.x = provider.ConsumeIntegral<std::int32_t>();
  anything.y = provider.ConsumeIntegral<std::int32_t>();
  anything.sampleCount = provider.ConsumeIntegral<std::int32_t>();
  anything.sampleRate = provider.ConsumeIntegral<std::int32_t>();
  anything.fftSize = provider.ConsumeIntegral<std::int32_t>();
  anything.firstColumn = provider.ConsumeIntegral<std::int32_t>();
  anything.shiftIndex = provider.ConsumeIntegral<std::int32_t>();
  anything.viewHeight = provider.ConsumeIntegral<std::int32_t>();
  for (std::int16_t& sample : samples) sample = provider.ConsumeIntegral<std::int16_t>();
  testing_support::putSamples(store, std::move(samples));

  // The second build starts from what the first left, reaching the kept divisor and the reuse
  // test; the composition sees the final state.
  buildAndCheck(store, first, pixelLimit, framesPerBatch);
  buildAndCheck(store, second, pixelLimit, framesPerBatch);
  composeAndCheck(store, position, cacheBytes);

  pointer.sampleCount = store.sampleCount;
  pointer.sampleRate = store.sampleRate;
  pointer.fftSize = store.fftSize;
  pointer.viewHeight = store.viewImage.height();
  checkReadout(pointer);
  checkReadout(anything);
  return 0;
}
