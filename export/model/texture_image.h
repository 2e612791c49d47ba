// A shell texture as the program uploads it, turned into image rows for a
// file: the same decision about which files become textures, the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell_export {

// Pixels of an uploaded texture, 8 bits per channel: RGB for a 24-bit BMP,
// RGBA for a 32-bit one (its fourth byte as alpha). Rows run top first as an
// image file stores them: row k is the texture row OpenGL received
// (height - 1 - k)th, so for an ordinary bottom-up BMP the picture stands the
// right way up, and OpenGL's t = 0 (the first row received) is the image's
// bottom edge.
struct TextureImage {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 or 4
  std::vector<uint8_t> pixels;  // tightly packed rows, top row first
};

enum class TextureStatus {
  loaded,
  missing,     // no such regular file
  not_usable,  // exists, but the program uploads no image from it
};

// Reads a BMP file the way the program's texture loader does: only a file
// whose headers announce 24 or 32 bits and that decodes at that depth gives
// an image; anything else leaves the texture without one (as the program's
// slot is then left).
TextureStatus read_texture(const std::string& path, TextureImage& image);

// The image as a PNG file (8-bit RGB or RGBA, rows as stored). False only if
// the encoder fails.
bool encode_png(const TextureImage& image, std::vector<uint8_t>& png);

}  // namespace shell_export
