// The one decoder of device-independent bitmaps (DIBs): the information
// header, the colour table or channel masks, and the pixel rows, as BMP
// files and the images inside cursor and icon files store them. Plain C++;
// it never reads outside the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/image/byte_reader.h"

namespace platform::dib {

// What a kind of file accepts of the bitmaps inside it.
struct Rules {
  // Only the header sizes a BMP file may carry (12, 40, 52, 56, 108, 124);
  // otherwise any header of at least 40 bytes.
  bool bmp_header_sizes = false;
  // The plane count must be 1.
  bool one_plane = false;
  // 16-bit pixels and bit-field masks are allowed.
  bool bit_fields = false;
  // The height field counts two images, the colour rows and then a 1-bit
  // AND mask of the same size; rows are bottom-up only.
  bool and_mask = false;
  // Largest width and height, 0 for no limit of its own.
  int max_side = 0;
};

// A BMP file: any of its header sizes, bit fields, the planes unchecked.
inline constexpr Rules kBmpFileRules = [] {
  Rules r;
  r.bmp_header_sizes = true;
  r.bit_fields = true;
  return r;
}();
// The image of a cursor or icon entry: one plane, an AND mask, at most 256
// pixels a side.
inline constexpr Rules kIconImageRules = [] {
  Rules r;
  r.one_plane = true;
  r.and_mask = true;
  r.max_side = 256;
  return r;
}();

// The pixels start right after the colour table (images inside cursor and
// icon files), rather than at an offset a file header gives.
inline constexpr uint64_t kPixelsFollowTable = UINT64_MAX;

// A decoded bitmap. Pixels and mask point into the bytes that were decoded
// (they stay valid as long as those bytes do); rows are `row_bytes` apart,
// padded to a multiple of 4, in the stored order that `top_down` tells.
struct Image {
  int width = 0;
  int height = 0;  // always positive
  bool top_down = false;
  int bits_per_pixel = 0;
  int row_bytes = 0;
  const uint8_t* pixels = nullptr;  // row_bytes * height bytes
  // 2^depth entries for depths of 8 bits or fewer (those the file leaves
  // out are black), none otherwise.
  std::vector<RGBQUAD> palette;
  DWORD masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha; 0 = absent
  const uint8_t* and_mask = nullptr;  // with Rules::and_mask only
  int and_row_bytes = 0;

  // The stored row holding picture row `y` (0 = top row), or null outside.
  const uint8_t* row(int y) const;
  // Whether the AND mask marks picture pixel (x, y) as see-through (false
  // without a mask or outside the image).
  bool masked(int x, int y) const;
};

// Decodes the bitmap whose information header starts at `header_at` in
// `file`, its pixels at `pixel_at` (or kPixelsFollowTable). False for
// anything malformed, truncated, compressed or not allowed by `rules`.
bool decode(binary::ByteReader file, uint64_t header_at, uint64_t pixel_at, const Rules& rules,
            Image* out);

// A whole BMP file: the 14-byte file header, then the bitmap.
bool decode_bmp_file(binary::ByteReader file, Image* out);

// The bytes the colour-depth probe of a BMP file reads: the 14-byte file
// header and a 40-byte information header.
inline constexpr size_t kBmpProbeBytes = 54;

// The colour depth the first kBmpProbeBytes of a BMP file announce: the
// information header's bit count, or 0 when the bytes are fewer, the magic
// is not "BM", or the header is the 12-byte core header.
int bmp_probe_depth(binary::ByteReader file_start);

// The colour of pixel `x` of a stored row, resolved through the colour
// table or the channel masks to 8 bits per channel; rgbReserved carries
// alpha (255 when there is none). Black with alpha 0 for an unsupported
// depth or an index past the table.
RGBQUAD pixel_in_row(binary::ByteReader row, int x, int bits_per_pixel, const RGBQUAD* palette,
                     size_t palette_size, const DWORD masks[4]);

}  // namespace platform::dib
