// Logical palettes: made from a description or as the halftone palette, and
// selected into device contexts. Pixels here are always 32-bit colours, so a
// palette never changes how a copy converts its pixels.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/gdi/device_context_registry.h"
#include "platform/gdi/gdi.h"

namespace {

// Entry counts above this are refused by CreatePalette.
constexpr UINT kMaxPaletteEntries = 1024;

// Null when the record cannot be allocated.
HPALETTE make_palette(std::vector<PALETTEENTRY> entries) {
  try {
    auto* p = new Palette();
    p->entries = std::move(entries);
    return p;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

Palette* platform::palette_from_handle(const void* handle) {
  return platform::gdi_object_as<Palette>(handle);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (palette == nullptr || palette->palVersion != PALETTE_VERSION) return nullptr;
  const UINT n = palette->palNumEntries;
  if (n == 0 || n > kMaxPaletteEntries) return nullptr;
  // The caller must supply all n entries; they are copied byte for byte, flags included.
  std::vector<PALETTEENTRY> entries(n);
  // The entries run on past the declared one-element array.
  std::memcpy(entries.data(),
              reinterpret_cast<const BYTE*>(palette) + offsetof(LOGPALETTE, palPalEntry),
              n * sizeof(PALETTEENTRY));
  return make_palette(std::move(entries));
}

HPALETTE CreateHalftonePalette(HDC) {
  std::vector<PALETTEENTRY> entries;
  entries.reserve(256);
  // Levels 0, 51, ..., 255 on each channel give 6 × 6 × 6 = 216 entries; the 40 greys bring the
  // total to 256.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        entries.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
  for (int i = 0; i < 40; ++i) {
    // Rounds i × 255 / 39 to nearest so the ramp runs from 0 to 255: i = 1 gives (255 + 19) / 39 =
    // 7, i = 39 gives 255.
    const BYTE grey = BYTE((i * 255 + 19) / 39);
    entries.push_back(PALETTEENTRY{grey, grey, grey, 0});
  }
  return make_palette(std::move(entries));
}

// The background flag is ignored; a null palette field is reported as the stock palette when
// returning the previous one.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  DeviceContext* d = platform::device_context_from_handle(dc);
  if (d == nullptr || platform::palette_from_handle(palette) == nullptr) return nullptr;
  HPALETTE previous = d->palette ? d->palette : platform::stock_palette();
  d->palette = palette;
  return previous;
}

UINT RealizePalette(HDC dc) {
  (void)dc;
  return 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const Palette* p = platform::palette_from_handle(palette);
  if (p == nullptr) return 0;
  // With no buffer, the answer is the palette's entry count.
  if (entries == nullptr) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::memcpy(entries, p->entries.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}
