#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/grey_image.h"
#include "display/palettes.h"
#include "render/output_file.h"

namespace spectrum {

enum class ImageFormat { kPng, kPgm };

// PGM for "-" and for names ending in ".pgm" in any letter case, PNG otherwise.
ImageFormat formatForOutputName(std::string_view name);

// Told the number of rows written so far, after each row.
using RowProgress = std::function<void(std::int32_t rowsWritten)>;

// Both write the image top row first, one row at a time straight from the image, so that no
// second copy of a large image is ever made. Write failures throw through output.failWrite.

// Binary PGM (P5), maxval 255: grey level = pixel value.
void writePgm(const GreyImage& image, OutputFile& output, const RowProgress& progress);

// 8-bit greyscale PNG, not interlaced. The image must not be empty.
void writePng(const GreyImage& image, OutputFile& output, const RowProgress& progress);

// 8-bit RGB PNG of the levels through the colour table, one row converted at a time. With an
// overlay of the image's size, its pixels of value 1 are white and 2 black whatever the level.
void writeColourPng(const GreyImage& image, const ColourTable& colours, OutputFile& output, const RowProgress& progress,
                    const GreyImage* overlay = nullptr);

}  // namespace spectrum
