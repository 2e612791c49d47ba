/*
 * Turns BMP bytes into Bitmap objects and reads pixels back out of them. decode_bmp leaves parsing
 * to the dib decoder and copies its rows, colour table and masks into a Bitmap. LoadImageA reads a
 * file of at most kMaxFileBytes and hands back the decoded Bitmap as a GDI handle, which
 * GetObjectA describes. bitmap_row maps top-based picture rows to stored rows, so bitmap_pixel
 * works whatever the file's row order.
 */
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/image/bitmap.h"
#include "platform/image/byte_reader.h"
#include "platform/image/dib_decoder.h"
#include "platform/image/file_bytes.h"

namespace platform::image {

namespace {

// Files larger than this are refused rather than read into memory: the
// biggest texture anyone would load (8192 x 8192 at 32 bits) is 256 MiB.
constexpr uint64_t kMaxFileBytes = uint64_t(512) << 20;

}  // namespace

const BYTE* bitmap_row(const Bitmap& bitmap, int y) {
  if (y < 0 || y >= bitmap.height) return nullptr;
  // For a bottom-up bitmap 10 rows high, picture row 0 is stored row 9, at offset 9 * row_bytes.
  const int stored = bitmap.top_down ? y : bitmap.height - 1 - y;
  const size_t offset = size_t(stored) * size_t(bitmap.row_bytes);
  // This guards against a pixel buffer shorter than height * row_bytes.
  if (offset + size_t(bitmap.row_bytes) > bitmap.pixels.size()) return nullptr;
  return bitmap.pixels.data() + offset;
}

RGBQUAD bitmap_pixel(const Bitmap& bitmap, int x, int y) {
  const RGBQUAD none = {0, 0, 0, 0};
  const BYTE* row = platform::image::bitmap_row(bitmap, y);
  if (!row || x < 0 || x >= bitmap.width) return none;
  // The masks go in the red, green, blue, alpha order that pixel_in_row is given.
  const DWORD masks[4] = {bitmap.red_mask, bitmap.green_mask, bitmap.blue_mask,
                          bitmap.alpha_mask};
  return platform::dib::pixel_in_row(platform::binary::ByteReader(row, size_t(bitmap.row_bytes)),
                                     x, bitmap.bits_per_pixel, bitmap.palette.data(),
                                     bitmap.palette.size(), masks);
}

std::unique_ptr<Bitmap> decode_bmp(const BYTE* data, size_t size) {
  platform::dib::Image image;
  if (!platform::dib::decode_bmp_file(platform::binary::ByteReader(data, size), &image))
    return nullptr;
  std::unique_ptr<Bitmap> bitmap;
  try {
    bitmap.reset(new Bitmap);
    // The decoder's rows are copied whole, row_bytes * height bytes: 100 rows of 300 bytes copy
    // 30000. A failed allocation of a large image returns null instead of throwing.
    bitmap->pixels.assign(image.pixels,
                          image.pixels + size_t(image.row_bytes) * size_t(image.height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  bitmap->width = image.width;
  bitmap->height = image.height;
  bitmap->top_down = image.top_down;
  bitmap->bits_per_pixel = image.bits_per_pixel;
  bitmap->row_bytes = image.row_bytes;
  // The palette is moved because image is discarded afterwards.
  bitmap->palette = std::move(image.palette);
  bitmap->red_mask = image.masks[0];
  bitmap->green_mask = image.masks[1];
  bitmap->blue_mask = image.masks[2];
  bitmap->alpha_mask = image.masks[3];
  return bitmap;
}

}  // namespace platform::image

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  // Only loading a bitmap from a file at its own size is handled; the instance argument is never
  // read.
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || cx != 0 || cy != 0)
    return nullptr;
  std::vector<BYTE> file;
  if (platform::binary::read_file_bytes(name, platform::image::kMaxFileBytes, &file) !=
      platform::binary::FileStatus::kOk)
    return nullptr;
  std::unique_ptr<Bitmap> bitmap = platform::image::decode_bmp(file.data(), file.size());
  if (!bitmap) return nullptr;
  // The Bitmap is released from its unique_ptr, so the caller owns it through the returned handle.
  return static_cast<GdiObject*>(bitmap.release());
}

int GetObjectA(HANDLE object, int size, LPVOID out) {
  const Bitmap* bitmap = platform::gdi_object_as<Bitmap>(object);
  if (!bitmap) return 0;
  // A null out asks only for the size needed.
  if (!out) return int(sizeof(BITMAP));
  if (size < int(sizeof(BITMAP))) return 0;
  BITMAP description;
  description.bmType = 0;
  description.bmWidth = bitmap->width;
  description.bmHeight = bitmap->height;
  description.bmWidthBytes = bitmap->row_bytes;
  description.bmPlanes = 1;
  description.bmBitsPixel = WORD(bitmap->bits_per_pixel);
  // This points at the bitmap's own pixel storage, in stored row order, not at a copy.
  description.bmBits = const_cast<BYTE*>(bitmap->pixels.data());
  std::memcpy(out, &description, sizeof description);
  return int(sizeof(BITMAP));
}
