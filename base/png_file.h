// PNG encoding of 8-bit RGB or RGBA pixel rows into memory.
#pragma once

#include <cstdint>
#include <vector>

namespace tool_files {

enum class RowOrder {
  top_first,     // as image files store them
  bottom_first,  // as OpenGL reads a picture back
};

enum class PngFilter {
  adaptive,  // libpng picks a filter per row: smallest files, slowest
  sub,       // the Sub filter on every row: fast, good on flat pictures
};

struct PngSettings {
  int compression_level = 6;  // zlib's 0 (none, fastest) to 9 (smallest)
  PngFilter filter = PngFilter::adaptive;
  RowOrder rows = RowOrder::top_first;
};

// Encodes `height` tightly packed rows of `width` pixels, each `channels`
// bytes (3: RGB, 4: RGBA), as a PNG file in `png`. False, with `png` empty,
// for a size or channel count it cannot encode or if the encoder fails.
bool encode_png(const uint8_t* pixels, int width, int height, int channels,
                const PngSettings& settings, std::vector<uint8_t>& png);

}  // namespace tool_files
