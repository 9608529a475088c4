#include "export/image_writers.h"

#include <cerrno>
#include <csetjmp>
#include <exception>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

#include "common/app_error.h"
#include "common/file_name.h"

namespace spectrum {

ImageFormat formatForOutputName(std::string_view name) {
  return name == "-" || hasSuffixIgnoringCase(name, ".pgm") ? ImageFormat::kPgm : ImageFormat::kPng;
}

ImageRows rowsOf(const GreyImage& image) {
  return {image.width(), image.height(), [&image](std::int32_t y) { return image.row(y); }};
}

void writePgm(const ImageRows& image, OutputFile& output, const RowProgress& progress) {
  std::FILE* out = output.stream();
  const std::string header =
      "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) output.failWrite(errno);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width);
  for (std::int32_t y = 0; y < image.height; ++y) {
    if (std::fwrite(image.row(y), 1, rowBytes, out) != rowBytes) output.failWrite(errno);
    if (progress) progress(y + 1);
  }
}

namespace {

// libpng reports failures by calling back and then long-jumping out; the C++ side learns what
// happened from here once the jump has landed.
struct PngFailure {
  int errnum = 0;            // the system's reason for a failed write, 0 for libpng's own errors
  char message[200] = "";    // libpng's text otherwise
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

extern "C" void writeToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->errnum = errno ? errno : EIO;
    png_error(png, "write failed");
  }
}

extern "C" void flushFile(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

// Everything between setjmp and the last libpng call lives here, with no object that has a
// destructor, so the long jump skips nothing that needed to run. Returns false after a failure.
// colours and rgbRow (3 bytes a column) are given for an RGB image through a colour table. A row
// source or a progress report that throws (a write being stopped) does so between rows, outside
// libpng, and is rethrown once libpng has released everything.
bool writePngRows(png_structp png, png_infop info, const ImageRows& image, const RowProgress& progress,
                  const ColourTable* colours, const GreyImage* overlay, png_bytep rgbRow,
                  std::exception_ptr& rowFailure) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               colours != nullptr ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* levels = nullptr;
    try {
      levels = image.row(y);
    } catch (...) {
      rowFailure = std::current_exception();
      return false;
    }
    if (colours != nullptr) {
      const std::uint8_t* marks = overlay != nullptr ? overlay->row(y) : nullptr;
      for (std::int32_t x = 0; x < image.width; ++x) {
        std::uint32_t colour = (*colours)[levels[x]];
        if (marks != nullptr && marks[x] != 0) colour = marks[x] == 1 ? 0xffffffu : 0u;
        rgbRow[3 * x] = static_cast<png_byte>(colour >> 16);
        rgbRow[3 * x + 1] = static_cast<png_byte>(colour >> 8);
        rgbRow[3 * x + 2] = static_cast<png_byte>(colour);
      }
      png_write_row(png, rgbRow);
    } else {
      png_write_row(png, const_cast<png_bytep>(levels));
    }
    try {
      if (progress) progress(y + 1);
    } catch (...) {
      rowFailure = std::current_exception();
      return false;
    }
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

namespace {

void writeAnyPng(const ImageRows& image, const ColourTable* colours, const GreyImage* overlay, OutputFile& output,
                 const RowProgress& progress) {
  // Allocated before libpng's long jumps can pass over it.
  std::vector<png_byte> rgbRow(colours != nullptr ? static_cast<std::size_t>(image.width) * 3 : 0);
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
  if (png == nullptr) throw AppError("Out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw AppError("Out of memory");
  }
  png_set_write_fn(png, output.stream(), writeToFile, flushFile);
  // libpng refuses images over a million columns by default; a long recording at a fine shift
  // has many more, and the format allows 2^31 - 1.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  std::exception_ptr rowFailure;
  const bool written = writePngRows(png, info, image, progress, colours, overlay, rgbRow.data(), rowFailure);
  png_destroy_write_struct(&png, &info);
  if (rowFailure) std::rethrow_exception(rowFailure);
  if (!written) {
    if (failure.errnum != 0) output.failWrite(failure.errnum);
    throw AppError(std::string("PNG error: ") + failure.message);
  }
}

}  // namespace

void writePng(const ImageRows& image, OutputFile& output, const RowProgress& progress) {
  writeAnyPng(image, nullptr, nullptr, output, progress);
}

void writePgm(const GreyImage& image, OutputFile& output, const RowProgress& progress) {
  writePgm(rowsOf(image), output, progress);
}

void writePng(const GreyImage& image, OutputFile& output, const RowProgress& progress) {
  writeAnyPng(rowsOf(image), nullptr, nullptr, output, progress);
}

void writeColourPng(const GreyImage& image, const ColourTable& colours, OutputFile& output, const RowProgress& progress,
                    const GreyImage* overlay) {
  writeAnyPng(rowsOf(image), &colours, overlay, output, progress);
}

}  // namespace spectrum
