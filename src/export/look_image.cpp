/*
 * Builds a whole spectrogram image in the look's levels and band, and writes any grey image
 * through the look's palette, frame and marks. wholeImageInLook computes every column into one
 * tile set and then copies only the band's rows out. writeInLook changes the caller's image in
 * place (inversion, grey marks), optionally frames it, and then picks a colour PNG, PGM or grey
 * PNG writer.
 */
#include "export/look_image.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis/spectrogram_builder.h"
#include "analysis/spectrogram_lanes.h"
#include "common/app_error.h"

namespace spectrum {

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// A tile's linear levels, magnitudes and levels of the look, per pixel (see tileBytes).
constexpr std::uint64_t kLookBytesPerPixel = 6;

}  // namespace

GreyImage wholeImageInLook(const SignalStore& store, const AnalysisSettings& settings, const ViewChoices& look,
                           std::size_t byteBound) {
  const std::int64_t width = spectrogramWidth(signalSpanOf(store).count, settings);
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(settings.rows()) * kLookBytesPerPixel;
  // Example: 100000 columns of 1025 rows need 100000 * 1025 * 6 = 615,000,000 bytes, reported
  // rounded up as 587 MiB.
  if (bytes > byteBound || width > std::numeric_limits<std::int32_t>::max()) {
    throw AppError("The whole image (" + std::to_string(width) + " x " + std::to_string(settings.rows()) +
                   " pixels, " + std::to_string((bytes + kMegabyte - 1) / kMegabyte) +
                   " MiB at 6 bytes a pixel for --gain, --scale or --band) exceeds the memory limit of " +
                   std::to_string(byteBound / kMegabyte) + " MiB; use --view, or raise the limit with SPECTRUM_CACHE_MB");
  }
  // The tiles get the whole bound as their cache, so the columns computed next are still held when
  // readColumns copies them out.
  TiledSpectrogram tiles(byteBound, defaultBuildThreads());
  tiles.setAnalysis(signalSpanOf(store), store.signalGeneration, settings);
  tiles.setLevelMapping(look.levels);
  tiles.computeNow(0, width);
  ViewComposer::RowBand rows = bandRows(look.band, store.sampleRate, store.fftSize);
  // A band that yields no rows means the full height.
  if (rows.count == 0) rows = {0, settings.rows()};
  GreyImage image(static_cast<std::int32_t>(width), rows.count);
  std::vector<ColumnBlock> blocks;
  tiles.readColumns(0, width, blocks);
  for (const ColumnBlock& block : blocks) {
    for (std::int32_t y = 0; y < rows.count; ++y) {
      // block.firstColumn is already the image's x, as the image starts at column 0; the source
      // row is offset by the band's first row.
      std::memcpy(image.row(y) + block.firstColumn, block.pixels + (rows.first + y) * block.stride,
                  static_cast<std::size_t>(block.columnCount));
    }
  }
  return image;
}

void writeInLook(GreyImage& image, const ViewChoices& look, const AxesPlacement& placement, ImageFormat format,
                 OutputFile& output, const RowProgress& progress, const GreyImage* marks) {
  // Inverting comes before the marks are applied, so their white and black stay as given rather
  // than being swapped.
  if (look.palette == Palette::kInverseGrey) {
    for (std::int32_t y = 0; y < image.height(); ++y) {
      std::uint8_t* row = image.row(y);
      for (std::int32_t x = 0; x < image.width(); ++x) row[x] = static_cast<std::uint8_t>(255 - row[x]);
    }
  }
  // For grey palettes the marks are burnt into the levels and dropped, so they are neither applied
  // again over the frame nor passed on.
  if (marks != nullptr && isGreyPalette(look.palette)) {
    // Grey output takes the marks into its levels.
    for (std::int32_t y = 0; y < image.height(); ++y) {
      std::uint8_t* row = image.row(y);
      const std::uint8_t* marked = marks->row(y);
      for (std::int32_t x = 0; x < image.width(); ++x) {
        if (marked[x] != kFramePicture) row[x] = marked[x] == kFrameWhite ? 255 : 0;
      }
    }
    marks = nullptr;
  }
  GreyImage framed;
  GreyImage overlay;
  if (look.axes) {
    // The picture's row y and column x are copied into the overlay at row y and column left + x.
    const std::int32_t left = frameWithAxes(image, placement, look, framed, overlay);
    if (marks != nullptr) {
      for (std::int32_t y = 0; y < image.height(); ++y) {
        const std::uint8_t* marked = marks->row(y);
        std::uint8_t* row = overlay.row(y) + left;
        for (std::int32_t x = 0; x < image.width(); ++x) {
          if (marked[x] != kFramePicture) row[x] = marked[x];
        }
      }
    }
    // Grey writers take no overlay, so the frame's white and black, and any marks copied above,
    // become levels 255 and 0.
    if (isGreyPalette(look.palette)) {
      // Grey output takes the marks into its levels.
      for (std::int32_t y = 0; y < framed.height(); ++y) {
        std::uint8_t* row = framed.row(y);
        const std::uint8_t* marks = overlay.row(y);
        for (std::int32_t x = 0; x < framed.width(); ++x) {
          if (marks[x] != kFramePicture) row[x] = marks[x] == kFrameWhite ? 255 : 0;
        }
      }
    }
  }
  const GreyImage& written = look.axes ? framed : image;
  // The caller counts the picture's rows.
  const RowProgress rows = [&](std::int32_t done) {
    // Example: a 400-row picture framed to 450 rows reports 200 after 225 framed rows are written.
    if (progress) progress(static_cast<std::int32_t>(std::int64_t{done} * image.height() / std::max(written.height(), 1)));
  };
  if (!isGreyPalette(look.palette)) {
    // When framed, the overlay carries the marks; otherwise marks is still set only for a colour
    // palette.
    writeColourPng(written, colourTable(look.palette), output, rows, look.axes ? &overlay : marks);
  } else if (format == ImageFormat::kPgm) {
    writePgm(written, output, rows);
  } else {
    writePng(written, output, rows);
  }
}

}  // namespace spectrum
