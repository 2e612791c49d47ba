#include "platform/image/cursor_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/image/byte_reader.h"
#include "platform/image/dib_decoder.h"
#include "platform/image/file_bytes.h"

namespace platform::cursor {

namespace {

using binary::ByteReader;

constexpr size_t kDirectoryBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr uint64_t kMaxFileBytes = 1u << 20;

struct Entry {
  int width;
  int height;
  int hot_x;
  int hot_y;
  uint32_t bytes;
  uint32_t offset;
};

uint32_t argb(const RGBQUAD& c, uint32_t alpha) {
  return (alpha << 24) | (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
}

// Decodes one image: `image` is the entry's data, already checked to lie
// inside the file.
bool decode_image(ByteReader image, const Entry& entry, bool is_cursor, CursorImage* out) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (image.size() >= 8 && std::memcmp(image.data(), kPng, 8) == 0) return false;  // compressed
  dib::Image dib;
  if (!dib::decode(image, 0, dib::kPixelsFollowTable, dib::kIconImageRules, &dib)) return false;
  const int width = dib.width;
  const int height = dib.height;
  const int bpp = dib.bits_per_pixel;

  CursorImage result;
  result.width = width;
  result.height = height;
  result.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    const ByteReader row(dib.row(y), size_t(dib.row_bytes));
    for (int x = 0; x < width; ++x) {
      const RGBQUAD c = dib::pixel_in_row(row, x, bpp, dib.palette.data(), dib.palette.size(),
                                          dib.masks);
      const uint32_t rgb = argb(c, 0);
      const bool transparent = dib.masked(x, y);
      // AND set over black is see-through; AND set over a colour would invert
      // the screen, which an X cursor cannot do: it shows the colour.
      const uint32_t mask_alpha = (transparent && rgb == 0) ? 0u : 255u;
      if (bpp == 32 && c.rgbReserved) any_alpha = true;
      result.argb[static_cast<size_t>(y) * width + x] = argb(c, bpp == 32 ? c.rgbReserved : mask_alpha);
    }
  }
  if (bpp == 32 && !any_alpha) {
    // No alpha channel in use: the AND mask says what is transparent.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t& px = result.argb[static_cast<size_t>(y) * width + x];
        const uint32_t rgb = px & 0xFFFFFFu;
        px = ((dib.masked(x, y) && rgb == 0) ? 0u : 0xFF000000u) | rgb;
      }
    }
  }
  if (is_cursor) {
    result.hot_x = std::min(entry.hot_x, width - 1);
    result.hot_y = std::min(entry.hot_y, height - 1);
  } else {
    result.hot_x = width / 2;
    result.hot_y = height / 2;
  }
  *out = std::move(result);
  return true;
}

// The directory of a cursor or icon file, then its images in order of
// preference until one decodes.
bool decode_file(ByteReader file, CursorImage* out) {
  const size_t size = file.size();
  const uint16_t reserved = file.u16();
  const uint16_t type = file.u16();
  const uint16_t count = file.u16();
  if (!file.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
  if (!file.contains(kDirectoryBytes, uint64_t(kEntryBytes) * count)) return false;

  std::vector<Entry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    Entry entry;
    const uint8_t width = file.u8(), height = file.u8();
    entry.width = width ? width : 256;
    entry.height = height ? height : 256;
    file.skip(2);  // colour count, reserved
    entry.hot_x = file.u16();
    entry.hot_y = file.u16();
    entry.bytes = file.u32();
    entry.offset = file.u32();
    entries.push_back(entry);
  }
  // Closest to 32 by 32 first; the file's order breaks ties.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::abs(a.width - 32) + std::abs(a.height - 32) <
           std::abs(b.width - 32) + std::abs(b.height - 32);
  });
  for (const Entry& entry : entries) {
    if (entry.offset >= size || !file.contains(entry.offset, entry.bytes)) continue;
    if (decode_image(file.span(entry.offset, entry.bytes), entry, type == 2, out))
      return true;
  }
  return false;
}

}  // namespace

bool decode_cursor_file(const uint8_t* data, size_t size, CursorImage* out) {
  if (data == nullptr || out == nullptr) return false;
  return platform::cursor::decode_file(platform::binary::ByteReader(data, size), out);
}

bool load_cursor_file(const std::string& path, CursorImage* out) {
  std::vector<uint8_t> bytes;
  if (platform::binary::read_file_bytes(path.c_str(), platform::cursor::kMaxFileBytes, &bytes) !=
      platform::binary::FileStatus::kOk)
    return false;
  return platform::cursor::decode_cursor_file(bytes.data(), bytes.size(), out);
}

}  // namespace platform::cursor
