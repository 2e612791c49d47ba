// Cursor files, system cursors, the application icon and stock brushes.

#include "platform/image/cursor_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/resource_objects.h"
#include "platform/windows/resources.h"
#include "tests/support/cursor_builder.h"

namespace {

using cursor_builder::Image;
using cursor_builder::cursor_file;
using cursor_builder::image_data;
using cursor_builder::put16;
using cursor_builder::put32;

uint32_t pixel(const CursorImage& c, int x, int y) {
  return c.argb[static_cast<size_t>(y) * c.width + x];
}

TEST(CursorFile, DecodesEveryUncompressedDepth) {
  for (int bpp : {1, 8, 24, 32}) {
    const auto file = cursor_file({{32, 32, bpp, 3, 5}});
    CursorImage c;
    ASSERT_TRUE(platform::cursor::decode_cursor_file(file.data(), file.size(), &c)) << bpp;
    EXPECT_EQ(c.width, 32);
    EXPECT_EQ(c.height, 32);
    EXPECT_EQ(c.hot_x, 3);
    EXPECT_EQ(c.hot_y, 5);
    const uint32_t alpha = bpp == 32 ? 0x80000000u : 0xFF000000u;
    EXPECT_EQ(pixel(c, 0, 0), alpha | 0xFFFFFF) << bpp;
    EXPECT_EQ(pixel(c, 10, 10), alpha) << bpp;
    EXPECT_EQ(pixel(c, 20, 20), 0u) << bpp;
    EXPECT_EQ(pixel(c, 10, 20), 0u) << bpp << ": rows are read bottom-up";
  }
}

TEST(CursorFile, PicksTheEntryClosestTo32AndFallsBackPastBrokenOnes) {
  auto file = cursor_file({{16, 16, 1, 1, 1}, {32, 32, 1, 2, 2}, {48, 48, 1, 4, 4}});
  CursorImage c;
  ASSERT_TRUE(platform::cursor::decode_cursor_file(file.data(), file.size(), &c));
  EXPECT_EQ(c.width, 32);
  // Break the 32 by 32 entry (planes 2): the 16 by 16 one is next closest.
  const size_t offset = file[6 + 16 + 12] | (file[6 + 16 + 13] << 8);
  // The byte at the entry's offset plus 12 is the planes field of the bitmap header, after the
  // 4-byte size, width and height fields. The "two planes" case below patches the same field. Only
  // the low byte is changed.
  file[offset + 12] = 2;
  ASSERT_TRUE(platform::cursor::decode_cursor_file(file.data(), file.size(), &c));
  EXPECT_EQ(c.width, 16);
  // An icon file has no hot spot: the centre serves.
  const auto icon = cursor_file({{32, 32, 1, 3, 5}}, 1);
  ASSERT_TRUE(platform::cursor::decode_cursor_file(icon.data(), icon.size(), &c));
  EXPECT_EQ(c.hot_x, 16);
}

// Each case writes one value into a copy of a valid 8-bit file, and the decoder must refuse that
// copy. The byte positions are: the file header at 0, 2 and 4; the one directory entry at 6 (its
// data size at +8 and its offset at +12); and the bitmap header at `image` (header size at +0,
// width at +4, height at +8, planes at +12, bits per pixel at +14, compression at +16, palette
// count at +32).
TEST(CursorFile, RefusesMalformedFiles) {
  const auto good = cursor_file({{32, 32, 8, 0, 0}});
  // The bitmap header of the only entry starts after the 6-byte file header and one 16-byte
  // directory entry, so at byte 22.
  const size_t image = 6 + 16;
  struct Case {
    const char* name;
    size_t at;
    // The width of the field being overwritten, which chooses between put16 and put32.
    int bytes;  // 2 or 4
    uint32_t value;
  } cases[] = {
      {"reserved field set", 0, 2, 1},         {"unknown type", 2, 2, 3},
      {"no entries", 4, 2, 0},                  {"more entries than the file holds", 4, 2, 500},
      {"data beyond the end", 6 + 8, 4, 100000}, {"offset beyond the end", 6 + 12, 4, 100000},
      {"header too short", image, 4, 12},       {"header longer than the data", image, 4, 5000},
      {"two planes", image + 12, 2, 2},         {"16 bits per pixel", image + 14, 2, 16},
      {"compressed", image + 16, 4, 1},         {"zero width", image + 4, 4, 0},
      {"width over 256", image + 4, 4, 300},    {"odd double height", image + 8, 4, 63},
      {"negative height", image + 8, 4, 0xFFFFFFC0u}, {"palette too large", image + 32, 4, 257},
  };
  // The height field holds the image and its mask stacked, so it must be even: 63 cannot be split
  // in two. 0xFFFFFFC0 read as a signed 32-bit value is -64.
  for (const Case& c : cases) {
    auto bad = good;
    if (c.bytes == 2)
      put16(bad, c.at, static_cast<uint16_t>(c.value));
    else
      put32(bad, c.at, c.value);
    CursorImage out;
    EXPECT_FALSE(platform::cursor::decode_cursor_file(bad.data(), bad.size(), &out)) << c.name;
  }
  // Compressed (PNG) images are not read.
  auto png = good;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::copy(signature, signature + 8, png.begin() + image);
  CursorImage out;
  EXPECT_FALSE(platform::cursor::decode_cursor_file(png.data(), png.size(), &out));
  // With no bytes at all, there is nothing to decode.
  EXPECT_FALSE(platform::cursor::decode_cursor_file(nullptr, 0, &out));
}

// The 32 by 32 entry at 4 bpp has its data first, and the 16 by 16 entry at 32 bpp has its data
// last. This sets which prefixes can still hold a whole image.
TEST(CursorFile, SurvivesTruncationAndCorruption) {
  const auto good = cursor_file({{32, 32, 4, 1, 1}, {16, 16, 32, 2, 2}});
  CursorImage out;
  // Every prefix length from 0 up to one byte short of the file is tried. The complete file is not
  // among them.
  for (size_t n = 0; n < good.size(); ++n) {
    // Each cut-short file: no read past its end (the sanitizer build
    // watches), and no success unless a whole entry is still there: only
    // the first image's data can be, the second one ends the file.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    if (platform::cursor::decode_cursor_file(cut.data(), cut.size(), &out)) {
      EXPECT_EQ(out.width, 32) << n;
      // The shortest prefix that may succeed holds the 6-byte header, both 16-byte directory
      // entries and all of the first image's data.
      EXPECT_GE(n, 6 + 2 * 16 + image_data({32, 32, 4, 1, 1}).size()) << n;
    }
  }
  // A linear congruential generator with a fixed seed makes the 3000 rounds the same on every run.
  // Each round changes three bytes, picking the position from bits 8 and up and the value from the
  // top byte.
  uint32_t seed = 12345;
  for (int round = 0; round < 3000; ++round) {
    auto bad = good;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1664525u + 1013904223u;
      bad[(seed >> 8) % bad.size()] = static_cast<uint8_t>(seed >> 24);
    }
    // Corruption may still decode. Any success must give a self-consistent image: width from 1 to
    // 256, one ARGB word per pixel, and a hot spot inside the image. ASSERT stops at the first bad
    // round instead of reporting thousands.
    if (platform::cursor::decode_cursor_file(bad.data(), bad.size(), &out)) {
      ASSERT_GE(out.width, 1);
      ASSERT_LE(out.width, 256);
      ASSERT_EQ(out.argb.size(), static_cast<size_t>(out.width) * out.height);
      ASSERT_LT(out.hot_x, out.width);
      ASSERT_LT(out.hot_y, out.height);
    }
  }
}

TEST(Resources, CursorFilesSystemCursorsIconAndBrushes) {
  // The file goes through the real file system, so LoadCursorFromFileA reads it the way the
  // framework would.
  const std::string path = ::testing::TempDir() + "platform_test_cursor.cur";
  const auto file = cursor_file({{32, 32, 1, 3, 5}});
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  HCURSOR loaded = LoadCursorFromFileA(path.c_str());
  ASSERT_NE(loaded, nullptr);
  // The hot spot y of 5 comes from the entry passed to cursor_file.
  EXPECT_EQ(platform::cursor_from_handle(loaded)->image.hot_y, 5);
  // The framework may use a cursor file as the window icon.
  EXPECT_NE(platform::icon_image(reinterpret_cast<HICON>(loaded)), nullptr);
  std::remove(path.c_str());
  // After the file is removed, the same path must fail rather than return a cached cursor.
  EXPECT_EQ(LoadCursorFromFileA(path.c_str()), nullptr) << "missing file";
  EXPECT_EQ(LoadCursorFromFileA(""), nullptr);
  EXPECT_EQ(LoadCursorFromFileA(nullptr), nullptr);

  // Each system cursor id is loaded with a null instance. Loading it twice must give the same
  // handle, and the handle must record the id it was made for.
  for (int id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZE, IDC_SIZENWSE,
                 IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND,
                 IDC_APPSTARTING, IDC_HELP}) {
    HCURSOR c = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(id)), c) << "one object per kind";
    EXPECT_EQ(platform::cursor_from_handle(c)->system_id, id);
  }
  // An id outside the system set gives null.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APPLICATION));
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(platform::icon_image(icon), nullptr);
  // The stock application icon is 32 pixels wide.
  EXPECT_EQ(platform::icon_image(icon)->width, 32);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);

  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_NE(platform::brush_from_handle(face), nullptr);
  // DeleteObject refuses the stock brush, so it stays usable by everyone who holds it.
  EXPECT_FALSE(DeleteObject(face)) << "stock objects are never deleted";
  const Brush* hollow =
      platform::brush_from_handle(reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  ASSERT_NE(hollow, nullptr);
  EXPECT_TRUE(hollow->hollow);
  // As a COLORREF with the layout 0x00BBGGRR, white has every colour byte at 0xFF.
  EXPECT_EQ(
      platform::brush_from_handle(reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)))->colour,
      0x00FFFFFFu);
  // 99 is not a stock object index, so it gives null.
  EXPECT_EQ(GetStockObject(99), nullptr);
  int not_a_brush = 0;
  // A handle that points at something other than a brush must be recognised and refused. It must
  // not be read as a Brush.
  EXPECT_EQ(platform::brush_from_handle(reinterpret_cast<HBRUSH>(&not_a_brush)), nullptr);
}

}  // namespace
