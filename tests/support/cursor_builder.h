// Builds cursor (.cur) and icon (.ico) files for the tests and the fuzzing
// seeds: a directory of entries, each an uncompressed image with its AND mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace cursor_builder {

using bmp_builder::put16;
using bmp_builder::put32;

struct Image {
  int width, height, bpp;
  int hot_x, hot_y;
};

// One directory entry's image data: header, palette, XOR rows, AND rows.
// Pixel (x, y), y = 0 at the top: inside the top-left 16 by 16 square it is
// opaque, white in the top-left 8 by 8 square and black elsewhere; outside
// the square it is see-through. 32-bit images carry alpha 0x80 there.
inline std::vector<uint8_t> image_data(const Image& im) {
  const size_t palette = im.bpp <= 8 ? (size_t{1} << im.bpp) * 4 : 0;
  const size_t xor_stride = ((static_cast<size_t>(im.width) * im.bpp + 31) / 32) * 4;
  const size_t and_stride = ((static_cast<size_t>(im.width) + 31) / 32) * 4;
  std::vector<uint8_t> d(40 + palette + (xor_stride + and_stride) * im.height, 0);
  put32(d, 0, 40);
  put32(d, 4, static_cast<uint32_t>(im.width));
  put32(d, 8, static_cast<uint32_t>(im.height * 2));
  put16(d, 12, 1);
  put16(d, 14, static_cast<uint16_t>(im.bpp));
  if (palette) {
    put32(d, 40 + 4, 0x00FFFFFF);  // entry 1 white, entry 0 black
  }
  const size_t xor_at = 40 + palette, and_at = xor_at + xor_stride * im.height;
  for (int y = 0; y < im.height; ++y) {
    const size_t row = static_cast<size_t>(im.height - 1 - y);  // bottom-up
    for (int x = 0; x < im.width; ++x) {
      const bool opaque = x < 16 && y < 16;
      const bool white = x < 8 && y < 8;
      uint8_t* px = &d[xor_at + row * xor_stride];
      if (im.bpp == 1 && white) px[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      if (im.bpp == 4 && white) px[x / 2] |= static_cast<uint8_t>(x % 2 ? 0x01 : 0x10);
      if (im.bpp == 8 && white) px[x] = 1;
      if (im.bpp == 24 && white) px[x * 3] = px[x * 3 + 1] = px[x * 3 + 2] = 0xFF;
      if (im.bpp == 32) {
        if (white) px[x * 4] = px[x * 4 + 1] = px[x * 4 + 2] = 0xFF;
        if (opaque) px[x * 4 + 3] = 0x80;
      }
      if (!opaque) d[and_at + row * and_stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return d;
}

// A whole file: type 2 is a cursor, 1 an icon.
inline std::vector<uint8_t> cursor_file(const std::vector<Image>& images, uint16_t type = 2) {
  std::vector<uint8_t> f(6 + 16 * images.size(), 0);
  put16(f, 2, type);
  put16(f, 4, static_cast<uint16_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const Image& im = images[i];
    const std::vector<uint8_t> data = image_data(im);
    const size_t e = 6 + 16 * i;
    f[e] = static_cast<uint8_t>(im.width);
    f[e + 1] = static_cast<uint8_t>(im.height);
    put16(f, e + 4, static_cast<uint16_t>(im.hot_x));
    put16(f, e + 6, static_cast<uint16_t>(im.hot_y));
    put32(f, e + 8, static_cast<uint32_t>(data.size()));
    put32(f, e + 12, static_cast<uint32_t>(f.size()));
    f.insert(f.end(), data.begin(), data.end());
  }
  return f;
}

}  // namespace cursor_builder
