#include "platform/image/dib_decoder.h"

#include <limits>

#include "platform/backend/channel_mask.h"

namespace platform::dib {

namespace {

using binary::ByteReader;

constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint64_t kFileHeaderBytes = 14;
constexpr uint64_t kMaxRowBytes = uint64_t(std::numeric_limits<int32_t>::max());

bool known_bmp_header_size(uint32_t size) {
  return size == kCoreHeaderBytes || size == kInfoHeaderBytes || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

// A channel mask must be one run of set bits (or empty) inside the pixel.
bool mask_is_valid(DWORD mask, int bits_per_pixel) {
  if (bits_per_pixel == 16 && (mask & 0xFFFF0000u)) return false;
  if (mask == 0) return true;
  const DWORD lowest = mask & (~mask + 1);
  return ((mask + lowest) & mask) == 0;
}

// The value of one channel scaled to 0..255.
BYTE channel(DWORD pixel, DWORD mask, BYTE absent) {
  if (mask == 0) return absent;
  const int shift = platform::channel_shift(mask);
  const DWORD field = mask >> shift;
  int bits = 0;
  while (bits < 32 && ((field >> bits) & 1u)) ++bits;
  const DWORD value = (pixel & mask) >> shift;
  if (bits >= 8) return BYTE(value >> (bits - 8));
  const DWORD max = field;  // 2^bits - 1
  return BYTE((value * 255u + max / 2) / max);
}

uint64_t stride(uint64_t width, int bits_per_pixel) {
  return (width * uint64_t(bits_per_pixel) + 31) / 32 * 4;
}

}  // namespace

const uint8_t* Image::row(int y) const {
  if (!pixels || y < 0 || y >= height) return nullptr;
  const int stored = top_down ? y : height - 1 - y;
  return pixels + size_t(stored) * size_t(row_bytes);
}

bool Image::masked(int x, int y) const {
  if (!and_mask || x < 0 || x >= width || y < 0 || y >= height) return false;
  // The mask is stored bottom-up like the colour rows it goes with.
  const uint8_t* r = and_mask + size_t(height - 1 - y) * size_t(and_row_bytes);
  return (r[x / 8] >> (7 - x % 8)) & 1u;
}

namespace {

// What the information header says, in the terms of the larger header.
struct Header {
  uint32_t size = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative for top-down rows
  unsigned planes = 0;
  int bpp = 0;
  DWORD compression = BI_RGB;
  uint64_t colours_used = 0;  // 0: as many as the depth can index
  uint64_t entry_bytes = 4;   // of a colour-table entry (3 after a core header)
};

bool depth_allowed(const Header& h, const Rules& rules) {
  if (h.size == kCoreHeaderBytes) return h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 24;
  return h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 24 || h.bpp == 32 ||
         (h.bpp == 16 && rules.bit_fields);
}

// The information header at `at`: a size the rules allow, lying wholly in
// the file, with a depth and plane count they allow.
bool read_header(ByteReader file, uint64_t at, const Rules& rules, Header* out) {
  Header h;
  h.size = file.u32_at(at);
  if (!file.ok()) return false;
  if (rules.bmp_header_sizes ? !known_bmp_header_size(h.size) : h.size < kInfoHeaderBytes)
    return false;
  ByteReader bytes = file.span(at, h.size);
  if (!file.ok()) return false;
  if (h.size == kCoreHeaderBytes) {
    h.width = bytes.u16_at(4);
    h.height = bytes.u16_at(6);
    h.planes = bytes.u16_at(8);
    h.bpp = bytes.u16_at(10);
    h.entry_bytes = 3;
  } else {
    h.width = bytes.s32_at(4);
    h.height = bytes.s32_at(8);
    h.planes = bytes.u16_at(12);
    h.bpp = bytes.u16_at(14);
    h.compression = bytes.u32_at(16);
    h.colours_used = bytes.u32_at(32);
  }
  if (!depth_allowed(h, rules)) return false;
  if (rules.one_plane && h.planes != 1) return false;
  *out = h;
  return true;
}

// The picture's size and row order. An image with an AND mask stores twice
// its height, bottom-up only.
bool read_size(const Header& h, const Rules& rules, int64_t* width, uint64_t* rows,
               bool* top_down) {
  if (h.width <= 0) return false;
  *top_down = h.height < 0;
  *rows = uint64_t(*top_down ? -h.height : h.height);
  if (rules.and_mask) {
    if (*top_down || *rows % 2 != 0) return false;
    *rows /= 2;
  }
  if (*rows == 0 || *rows > uint64_t(std::numeric_limits<int32_t>::max())) return false;
  if (rules.max_side && (h.width > rules.max_side || *rows > uint64_t(rules.max_side)))
    return false;
  *width = h.width;
  return true;
}

// The channel masks: read after or inside the header for bit-field
// compression, the fixed layouts of 16 and 32 bits otherwise. `pos` moves
// past masks stored after a 40-byte header. False for any other
// compression, and for a mask that is not one run of bits in the pixel.
bool read_masks(ByteReader file, uint64_t header_at, const Header& h, const Rules& rules,
                uint64_t* pos, DWORD masks[4]) {
  if (h.compression == BI_BITFIELDS && rules.bit_fields) {
    if (h.bpp != 16 && h.bpp != 32) return false;
    if (h.size == kInfoHeaderBytes) {
      for (int i = 0; i < 3; ++i) masks[i] = file.u32_at(*pos + 4 * uint64_t(i));
      if (!file.ok()) return false;
      *pos += 12;
    } else {
      // Inside a larger header, which read_header found wholly in the file.
      ByteReader bytes = file.span(header_at, h.size);
      for (int i = 0; i < 3; ++i) masks[i] = bytes.u32_at(40 + 4 * uint64_t(i));
      if (h.size >= 56) masks[3] = bytes.u32_at(52);
    }
    for (int i = 0; i < 4; ++i)
      if (!mask_is_valid(masks[i], h.bpp)) return false;
    return true;
  }
  if (h.compression != BI_RGB) return false;  // run-length, JPEG and PNG are not supported
  if (h.bpp == 16) {
    masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
  } else if (h.bpp == 32) {
    masks[0] = 0x00FF0000; masks[1] = 0x0000FF00; masks[2] = 0x000000FF; masks[3] = 0xFF000000;
  }
  return true;
}

// The colour table at `pos`, for depths of 8 bits or fewer: it must lie in
// the file and may not name more colours than the depth can index; the
// entries it leaves out are black. `pos` moves past it.
bool read_palette(ByteReader file, const Header& h, uint64_t* pos, std::vector<RGBQUAD>* out) {
  if (h.bpp > 8) return true;
  const uint64_t capacity = uint64_t(1) << h.bpp;
  const uint64_t entries = h.colours_used ? h.colours_used : capacity;
  if (entries > capacity) return false;
  ByteReader table = file.span(*pos, entries * h.entry_bytes);
  if (!file.ok()) return false;
  out->assign(size_t(capacity), RGBQUAD{0, 0, 0, 0});
  for (uint64_t i = 0; i < entries; ++i) {
    const uint64_t at = i * h.entry_bytes;
    (*out)[size_t(i)] = RGBQUAD{table.u8_at(at), table.u8_at(at + 1), table.u8_at(at + 2), 0};
  }
  *pos += entries * h.entry_bytes;
  return true;
}

// Where the pixel rows (and the AND mask after them) lie: at or after
// `pos`, wholly inside the file.
struct PixelPlace {
  uint64_t at = 0;
  uint64_t row_bytes = 0;
  uint64_t and_row_bytes = 0;
  ByteReader and_rows;
};

bool place_pixels(ByteReader file, uint64_t pixel_at, uint64_t pos, int64_t width, uint64_t rows,
                  int bpp, const Rules& rules, PixelPlace* out) {
  if (pixel_at == kPixelsFollowTable) pixel_at = pos;
  if (pixel_at < pos || pixel_at > file.size()) return false;
  const uint64_t row_bytes = stride(uint64_t(width), bpp);
  const uint64_t available = file.size() - pixel_at;
  if (row_bytes > available || row_bytes > kMaxRowBytes) return false;
  if (rows > available / row_bytes) return false;
  out->at = pixel_at;
  out->row_bytes = row_bytes;
  if (rules.and_mask) {
    out->and_row_bytes = stride(uint64_t(width), 1);
    out->and_rows = file.span(pixel_at + row_bytes * rows, out->and_row_bytes * rows);
    if (!file.ok()) return false;
  }
  return true;
}

}  // namespace

bool decode(ByteReader file, uint64_t header_at, uint64_t pixel_at, const Rules& rules,
            Image* out) {
  Header h;
  if (!read_header(file, header_at, rules, &h)) return false;
  int64_t width = 0;
  uint64_t rows = 0;
  bool top_down = false;
  if (!read_size(h, rules, &width, &rows, &top_down)) return false;
  // Masks and colour table follow the header, in that order.
  uint64_t pos = header_at + h.size;
  DWORD masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  if (!read_masks(file, header_at, h, rules, &pos, masks)) return false;
  std::vector<RGBQUAD> palette;
  if (!read_palette(file, h, &pos, &palette)) return false;
  PixelPlace place;
  if (!place_pixels(file, pixel_at, pos, width, rows, h.bpp, rules, &place)) return false;

  out->width = int(width);
  out->height = int(rows);
  out->top_down = top_down;
  out->bits_per_pixel = h.bpp;
  out->row_bytes = int(place.row_bytes);
  out->pixels = file.data() + place.at;
  out->palette = std::move(palette);
  for (int i = 0; i < 4; ++i) out->masks[i] = masks[i];
  out->and_mask = rules.and_mask ? place.and_rows.data() : nullptr;
  out->and_row_bytes = int(place.and_row_bytes);
  return true;
}

bool decode_bmp_file(ByteReader file, Image* out) {
  if (file.u8_at(0) != 'B' || file.u8_at(1) != 'M') return false;
  const uint64_t pixel_offset = file.u32_at(10);
  if (!file.ok()) return false;
  return decode(file, kFileHeaderBytes, pixel_offset, kBmpFileRules, out);
}

int bmp_probe_depth(ByteReader file_start) {
  if (file_start.size() < kBmpProbeBytes) return 0;
  if (file_start.u8_at(0) != 'B' || file_start.u8_at(1) != 'M') return 0;
  if (file_start.u32_at(kFileHeaderBytes) == kCoreHeaderBytes) return 0;
  return file_start.u16_at(kFileHeaderBytes + 14);
}

RGBQUAD pixel_in_row(ByteReader row, int x, int bits_per_pixel, const RGBQUAD* palette,
                     size_t palette_size, const DWORD masks[4]) {
  const RGBQUAD none = {0, 0, 0, 0};
  if (x < 0) return none;
  const int bpp = bits_per_pixel;
  if (bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8) {
    const uint64_t bit = uint64_t(x) * uint64_t(bpp);
    const int shift = 8 - bpp - int(bit % 8);  // leftmost pixel in the high bits
    const unsigned index = (row.u8_at(bit / 8) >> shift) & ((1u << bpp) - 1u);
    if (!row.ok() || index >= palette_size) return none;
    RGBQUAD c = palette[index];
    c.rgbReserved = 255;
    return c;
  }
  if (bpp == 24) {
    const uint64_t at = uint64_t(x) * 3;
    const RGBQUAD c = {row.u8_at(at), row.u8_at(at + 1), row.u8_at(at + 2), 255};
    return row.ok() ? c : none;
  }
  DWORD pixel = 0;
  if (bpp == 16) {
    pixel = row.u16_at(uint64_t(x) * 2);
  } else if (bpp == 32) {
    pixel = row.u32_at(uint64_t(x) * 4);
  } else {
    return none;
  }
  if (!row.ok()) return none;
  return RGBQUAD{channel(pixel, masks[2], 0), channel(pixel, masks[1], 0),
                 channel(pixel, masks[0], 0), channel(pixel, masks[3], 255)};
}

}  // namespace platform::dib
