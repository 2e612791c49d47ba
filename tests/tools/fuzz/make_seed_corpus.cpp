// Writes the fuzzing seed corpus: small valid BMP, cursor and icon files of
// every supported kind and a few malformed ones.
//   make_seed_corpus <folder>
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/cursor_builder.h"
#include "tests/support/bmp_builder.h"

using bmp_builder::BmpDesc;
using bmp_builder::bmp_desc;

namespace {

// Opens the file for writing, truncating any file already there, and returns false when opening,
// writing or closing fails, so the caller can stop at the first file it cannot save.
bool save(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f) return false;
  // An empty vector writes nothing and counts as written, so an empty seed would still be created
  // as a zero-length file.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close result is checked too, because buffered bytes can still fail to reach the file when
  // it is closed; the file is closed even when the write already failed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the folder to write into, is accepted; anything else prints the usage
  // and exits with status 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_corpus <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  // Every seed is built in memory first as a name and its bytes, and only written out at the end.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  auto add = [&](const char* name, const BmpDesc& s) { files.emplace_back(name, bmp_builder::build(s)); };

  // Three 3-byte pixels make a 9-byte row, which is not a multiple of 4.
  add("rgb24_odd_width", bmp_desc(40, 3, 2, 24, 0, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}}));
  // A negative height marks rows stored top first in the BMP format.
  add("rgb24_top_down", bmp_desc(40, 2, -2, 24, 0, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}));
  add("bgra32", bmp_desc(40, 2, 1, 32, 0, {{0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}}));
  {
    // Compression 3 is bit fields in the BMP format: the masks follow the header instead of a
    // palette.
    BmpDesc s = bmp_desc(40, 1, 1, 32, 3, {{1, 2, 3, 4}});
    s.masks = {0xFF, 0xFF00, 0xFF0000};
    add("fields32_after_header", s);
    // The same pixels again with the 108-byte and then the 124-byte info header, whose masks
    // include alpha.
    s.header_size = 108;
    s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    add("fields32_v4", s);
    s.header_size = 124;
    add("fields32_v5", s);
  }
  add("rgb16_555", bmp_desc(40, 3, 1, 16, 0, {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}}));
  {
    BmpDesc s = bmp_desc(40, 3, 1, 16, 3, {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}});
    s.masks = {0xF800, 0x07E0, 0x001F};
    add("fields16_565", s);
    // A 56-byte info header, which carries an alpha mask besides the three colour masks.
    s.header_size = 56;
    s.masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
    add("fields16_4444_v3", s);
  }
  {
    // The palette holds 3 four-byte entries (12 bytes), and the pixel value 9 in the second row
    // lies past the end of that short table.
    BmpDesc s = bmp_desc(40, 5, 2, 8, 0, {{0, 1, 2, 1, 0}, {2, 2, 1, 0, 9}});
    s.colours_used = 3;
    s.palette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    add("pal8_short_table", s);
  }
  {
    BmpDesc s = bmp_desc(40, 3, 1, 4, 0, {{0x1F, 0x30}});
    // 64 bytes give the 16 four-byte entries that 4 bits per pixel can index.
    s.palette.assign(64, 0x40);
    add("pal4", s);
  }
  {
    // 9 one-bit pixels need 2 bytes per row, so the second byte of each row is only partly used.
    BmpDesc s = bmp_desc(40, 9, 2, 1, 0, {{0xA0, 0x80}, {0x55, 0x00}});
    s.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    add("pal1_width9", s);
  }
  {
    // A 12-byte core header uses three-byte palette entries: 256 entries are 768 bytes.
    BmpDesc s = bmp_desc(12, 2, 1, 8, 0, {{0, 255}});
    s.palette.assign(768, 0x33);
    add("core_pal8", s);
  }
  add("core_rgb24", bmp_desc(12, 1, 1, 24, 0, {{7, 8, 9}}));

  // Malformed.
  std::vector<uint8_t> bytes = bmp_builder::build(bmp_desc(40, 2, 2, 24, 0, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}));
  // Each damaged seed starts from its own copy of the valid file, so every seed carries exactly
  // one fault.
  auto damaged = [&](const char* name, size_t at, uint32_t value) {
    std::vector<uint8_t> copy = bytes;
    bmp_builder::put32(copy, at, value);
    files.emplace_back(name, copy);
  };
  // Offsets follow the BMP layout: 10 is the pixel data offset, 14 the info header size, 18 the
  // width, 30 the compression, 46 the colours used.
  damaged("bad_pixel_offset", 10, 0x7FFFFFF0);
  damaged("bad_header_size", 14, 0xFFFFFFF0);
  damaged("bad_huge_size", 18, 0x7FFFFFFF);
  damaged("bad_negative_width", 18, 0xFFFFFFFE);
  damaged("bad_rle8", 30, 1);
  damaged("bad_many_colours", 46, 0xFFFFFFFF);
  std::vector<uint8_t> cut = bytes;
  // 40 bytes keep the 14-byte file header and end 26 bytes into the 40-byte info header.
  cut.resize(40);
  files.emplace_back("bad_cut_in_header", cut);
  cut = bytes;
  // Dropping the last 3 bytes leaves the final pixel row short.
  cut.resize(bytes.size() - 3);
  files.emplace_back("bad_cut_in_pixels", cut);
  // Ten bytes that do not start with 'BM'.
  files.emplace_back("bad_magic", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});

  // Cursor and icon files.
  using cursor_builder::cursor_file;
  files.emplace_back("cur_1bit_32", cursor_file({{32, 32, 1, 3, 5}}));
  files.emplace_back("cur_4bit_16", cursor_file({{16, 16, 4, 2, 2}}));
  files.emplace_back("cur_8bit_16", cursor_file({{16, 16, 8, 15, 15}}));
  files.emplace_back("cur_24bit_8", cursor_file({{8, 8, 24, 1, 1}}));
  files.emplace_back("cur_32bit_alpha_8", cursor_file({{8, 8, 32, 0, 7}}));
  {
    // 32 bits with every alpha byte 0: the AND mask decides.
    std::vector<uint8_t> f = cursor_file({{8, 8, 32, 0, 0}});
    // Each pixel is 4 bytes, B G R A, after the 6-byte file header, one 16-byte entry and the
    // 40-byte info header, so i starts at the first alpha byte (65) and steps through all 64 of
    // them, up to 317.
    for (size_t i = 6 + 16 + 40 + 3; i < 6 + 16 + 40 + 8 * 8 * 4; i += 4) f[i] = 0;
    files.emplace_back("cur_32bit_no_alpha_8", f);
  }
  files.emplace_back("ico_two_sizes", cursor_file({{16, 16, 1, 0, 0}, {8, 8, 24, 0, 0}}, 1));
  {
    std::vector<uint8_t> f = cursor_file({{8, 8, 4, 0, 0}});
    cursor_builder::put32(f, 6 + 16 + 32, 3);  // a colour table of 3 entries
    files.emplace_back("cur_4bit_short_table", f);
  }
  {
    std::vector<uint8_t> f = cursor_file({{8, 8, 1, 0, 0}, {8, 8, 24, 0, 0}});
    const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The PNG signature overwrites the eight bytes that follow the 6-byte header and the two
    // 16-byte directory entries.
    std::copy(png, png + 8, f.begin() + 6 + 2 * 16);
    files.emplace_back("cur_bad_png_then_good", f);
    f = cursor_file({{8, 8, 1, 0, 0}});
    // The planes field sits 12 bytes into the info header.
    cursor_builder::put16(f, 6 + 16 + 12, 2);  // two planes
    files.emplace_back("cur_bad_planes", f);
    f = cursor_file({{8, 8, 8, 0, 0}});
    // Cutting 5 bytes from the end shortens the last part of the image.
    f.resize(f.size() - 5);
    files.emplace_back("cur_bad_cut_in_mask", f);
  }

  // Saving stops at the first file that cannot be written, with status 1; files written before it
  // stay.
  for (const auto& f : files)
    if (!save(dir, f.first, f.second)) {
      std::fprintf(stderr, "make_seed_corpus: cannot write %s/%s\n", dir.c_str(), f.first.c_str());
      return 1;
    }
  return 0;
}
