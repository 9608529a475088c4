#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/grey_image.h"
#include "common/output_file.h"
#include "view/palettes.h"

namespace spectrum {

enum class ImageFormat { kPng, kPgm };

// PGM for "-" and for names ending in ".pgm" in any letter case, PNG otherwise.
ImageFormat formatForOutputName(std::string_view name);

// Called after each row with the number of rows written so far.
using RowProgress = std::function<void(std::int32_t rowsWritten)>;

// An image handed over a row at a time, top row first, for images that never exist whole in
// memory: row(y) gives width bytes, valid until the next call.
struct ImageRows {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::function<const std::uint8_t*(std::int32_t y)> row;
};
ImageRows rowsOf(const GreyImage& image);

// Both write the image top row first, one row at a time straight from the image, so that no
// second copy of a large image is ever made. Write failures throw through output.failWrite. A
// progress report may throw, to stop a write: the exception passes through, the output left as far
// as it got.

// Binary PGM (P5), maxval 255: grey level = pixel value.
void writePgm(const ImageRows& image, OutputFile& output, const RowProgress& progress);

// 8-bit greyscale PNG, not interlaced. The image must not be empty.
void writePng(const ImageRows& image, OutputFile& output, const RowProgress& progress);
void writePgm(const GreyImage& image, OutputFile& output, const RowProgress& progress);
void writePng(const GreyImage& image, OutputFile& output, const RowProgress& progress);

// 8-bit RGB PNG of the levels through the colour table, one row converted at a time. With an
// overlay of the image's size, its pixels of value 1 are white and 2 black whatever the level.
void writeColourPng(const GreyImage& image, const ColourTable& colours, OutputFile& output, const RowProgress& progress,
                    const GreyImage* overlay = nullptr);

}  // namespace spectrum
