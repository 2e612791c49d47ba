/*
 * Encodes a texture image as PNG bytes in memory, through a libpng write callback that appends to
 * the output vector. Any libpng error jumps back to the setjmp point. That point frees the encoder
 * and empties the output, so a failure leaves no partial bytes.
 */
#include "tools/export/png_encode.h"

#include <png.h>

namespace shell_export {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

}  // namespace

bool encode_png(const TextureImage& image, std::vector<uint8_t>& out) {
  out.clear();
  // An image with no pixels, or with other than 3 or 4 channels, is refused before libpng is set
  // up.
  if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4))
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return false;
  }
  // no_flush is enough, since appending to a vector needs no flushing.
  png_set_write_fn(png, &out, append_bytes, no_flush);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast compression: the textures are small, and the export should not wait
  // on squeezing the last few per cent out of them.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // Rows are taken as tightly packed, top row first: a 64-pixel RGB row is 192 bytes.
  const size_t row_bytes = size_t(image.width) * size_t(image.channels);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.pixels.data() + size_t(y) * row_bytes));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace shell_export
