// PNG encoding of a texture image into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/export/texture_image.h"

namespace shell_export {

// The image as a PNG file (8-bit RGB or RGBA, rows as stored). False only if
// the encoder fails.
bool encode_png(const TextureImage& image, std::vector<uint8_t>& png);

}  // namespace shell_export
