/*
 * Encodes pixel rows as a PNG in memory through libpng. The write callback appends each piece
 * libpng produces to the caller's vector, and flushes do nothing. The error handler prints nothing
 * and jumps back to the setjmp point in encode_png, so any libpng failure makes it return false
 * with the vector empty. The settings choose the zlib level, the row filter and whether rows are
 * fed from the top or the bottom.
 */
#include "base/png_file.h"

#include <png.h>

namespace tool_files {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  // The I/O pointer is the output vector that encode_png hands to png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng's own messages stay quiet: the caller reports a failure once.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

}  // namespace

bool encode_png(const uint8_t* pixels, int width, int height, int channels,
                const PngSettings& settings, std::vector<uint8_t>& out) {
  out.clear();
  if (pixels == nullptr || width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      settings.compression_level < 0 || settings.compression_level > 9)
    return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // setjmp returns nonzero when quiet_error jumps back here; out is cleared because libpng may
  // already have appended part of a file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return false;
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, settings.compression_level);
  // Adaptive filtering is libpng's default, so only the Sub choice needs a call.
  if (settings.filter == PngFilter::sub) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  const size_t row_bytes = size_t(width) * size_t(channels);
  for (int i = 0; i < height; ++i) {
    // For bottom_first and a height of 3, i = 0, 1, 2 writes rows y = 2, 1, 0.
    const int y = settings.rows == RowOrder::top_first ? i : height - 1 - i;
    png_write_row(png, const_cast<png_bytep>(pixels + size_t(y) * row_bytes));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace tool_files
