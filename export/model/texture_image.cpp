#include "export/model/texture_image.h"

#include <sys/stat.h>

#include <cstring>

#include "framework/render/textures.h"
#include "platform/image/bitmap.h"
#include "base/png_file.h"

namespace shell_export {

namespace {

// Bytes between the starts of two rows OpenGL reads with the program's unpack
// alignment of 4.
size_t unpack_row_bytes(int width, int bytes_per_pixel) {
  return (size_t(width) * size_t(bytes_per_pixel) + 3) / 4 * 4;
}

}  // namespace

TextureStatus read_texture(const std::string& path, TextureImage& image) {
  image = TextureImage{};
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TextureStatus::missing;

  const int FORMAT = GETBMPDEPTH(path.c_str());
  HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                             LR_LOADFROMFILE | LR_LOADTRANSPARENT | LR_CREATEDIBSECTION);
  BITMAP bm = {};
  const bool loaded = bitmap && GetObjectA(bitmap, int(sizeof bm), &bm) == int(sizeof bm) &&
                      bm.bmBits && bm.bmBitsPixel == FORMAT && (FORMAT == 24 || FORMAT == 32) &&
                      bm.bmWidth > 0 && bm.bmHeight > 0;
  if (!loaded) {
    if (bitmap) DeleteObject(static_cast<HGDIOBJ>(bitmap));
    return TextureStatus::not_usable;
  }

  // 24-bit pixels are stored blue, green, red and go to OpenGL as red, green,
  // blue; 32-bit pixels are stored blue, green, red, alpha and go as BGRA.
  const int in_bytes = FORMAT / 8;
  image.width = bm.bmWidth;
  image.height = bm.bmHeight;
  image.channels = in_bytes;
  image.pixels.resize(size_t(image.width) * size_t(image.height) * size_t(in_bytes));
  const size_t stride = unpack_row_bytes(bm.bmWidth, in_bytes);
  const auto* rows = static_cast<const uint8_t*>(bm.bmBits);
  for (int k = 0; k < image.height; ++k) {
    const uint8_t* in = rows + size_t(image.height - 1 - k) * stride;
    uint8_t* out = image.pixels.data() + size_t(k) * size_t(image.width) * size_t(in_bytes);
    for (int x = 0; x < image.width; ++x, in += in_bytes, out += in_bytes) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (in_bytes == 4) out[3] = in[3];
    }
  }
  DeleteObject(static_cast<HGDIOBJ>(bitmap));
  return TextureStatus::loaded;
}

bool encode_png(const TextureImage& image, std::vector<uint8_t>& png) {
  // Fast compression: the textures are small, and the export should not wait
  // on squeezing the last few per cent out of them.
  tool_files::PngSettings settings;
  settings.compression_level = 1;
  return tool_files::encode_png(image.pixels.data(), image.width, image.height, image.channels,
                                settings, png);
}

}  // namespace shell_export
