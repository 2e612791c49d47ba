// PNG files from pixel rows: the pixels read back as given, in either row
// order, with the filter and compression asked for; bad sizes refused.
#include "base/png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/tool_files_reading.h"

namespace {

using tool_files::PngFilter;
using tool_files::PngSettings;
using tool_files::RowOrder;

// A small picture with a different value in every byte.
std::vector<uint8_t> pattern(int width, int height, int channels) {
  // Bytes run row by row, channel within pixel; the size_t cast keeps width * height * channels
  // from overflowing int.
  std::vector<uint8_t> pixels(size_t(width) * height * channels);
  // i * 7 + i / 13, cut to eight bits: i = 1 gives 7, i = 13 gives 92, and values wrap past 255.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 13);
  return pixels;
}

// Row y of the result is row height - 1 - y of the input: for height 5, row 0 takes row 4, and the
// middle row of an odd height stays put.
std::vector<uint8_t> flipped(const std::vector<uint8_t>& pixels, int width, int height,
                             int channels) {
  const size_t row = size_t(width) * channels;
  std::vector<uint8_t> out(pixels.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(&pixels[size_t(height - 1 - y) * row], row, &out[size_t(y) * row]);
  return out;
}

// PNG stores chunk lengths big-endian, most significant byte first.
uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The filter type byte that starts each row of the image data.
std::vector<int> row_filters(const std::vector<uint8_t>& png, int width, int height,
                             int channels) {
  std::vector<uint8_t> deflated;
  // Skips the 8-byte signature; each chunk is a 4-byte length, a 4-byte type, its data and a
  // 4-byte CRC, hence 12 + length, and the loop stops once fewer than 12 bytes remain. All IDAT
  // data are joined, since one zlib stream may span several chunks.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = be32(&png[at]);
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
      deflated.insert(deflated.end(), &png[at + 8], &png[at + 8] + length);
    at += 12 + length;
  }
  // A raw row is its filter byte followed by the pixel bytes: 64 pixels of 3 channels give 193.
  const size_t row = 1 + size_t(width) * channels;
  std::vector<uint8_t> raw(row * height);
  uLongf raw_size = raw.size();
  // An inflate error, or a size other than the expected one, gives an empty list, which no
  // expected filter list equals.
  if (uncompress(raw.data(), &raw_size, deflated.data(), deflated.size()) != Z_OK ||
      raw_size != raw.size())
    return {};
  std::vector<int> filters;
  for (int y = 0; y < height; ++y) filters.push_back(raw[size_t(y) * row]);
  return filters;
}

TEST(PngFile, PixelsReadBackAsGivenInEitherRowOrder) {
  struct Case {
    const char* about;
    int width, height, channels;
    PngSettings settings;
    uint32_t stored;
  };
  // Settings are {compression level, filter, row order}; stored is the format the decoder reports,
  // RGB for three channels and RGBA for four.
  const Case cases[] = {
      {"RGB, top first, level 1", 7, 5, 3, {1, PngFilter::adaptive, RowOrder::top_first},
       PNG_FORMAT_RGB},
      {"RGBA, top first, level 1", 4, 9, 4, {1, PngFilter::adaptive, RowOrder::top_first},
       PNG_FORMAT_RGBA},
      {"RGB, bottom first, Sub, level 3", 33, 6, 3, {3, PngFilter::sub, RowOrder::bottom_first},
       PNG_FORMAT_RGB},
      {"RGBA, bottom first, level 9", 1, 1, 4, {9, PngFilter::adaptive, RowOrder::bottom_first},
       PNG_FORMAT_RGBA},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> pixels = pattern(c.width, c.height, c.channels);
    std::vector<uint8_t> png;
    ASSERT_TRUE(tool_files::encode_png(pixels.data(), c.width, c.height, c.channels, c.settings,
                                       png))
        << c.about;
    tool_files_reading::Image image;
    uint32_t stored = 0;
    ASSERT_TRUE(tool_files_reading::decode_png(png.data(), png.size(), c.channels, image, &stored))
        << c.about;
    EXPECT_EQ(stored, c.stored) << c.about;
    EXPECT_EQ(image.width, c.width) << c.about;
    EXPECT_EQ(image.height, c.height) << c.about;
    const bool top_first = c.settings.rows == RowOrder::top_first;
    // Bottom-first rows are expected to read back upside down relative to the buffer, so the
    // comparison uses flipped.
    EXPECT_EQ(image.pixels, top_first ? pixels : flipped(pixels, c.width, c.height, c.channels))
        << c.about;
  }
}

TEST(PngFile, FilterAndCompressionAreTheOnesAskedFor) {
  const int width = 64, height = 16;
  std::vector<uint8_t> pixels(size_t(width) * height * 3);
  // Every pixel is grey at 4 times its column, 0 to 252, and all rows match, so Sub leaves each
  // row nearly constant.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i / 3) % width * 4);
  std::vector<uint8_t> sub, stored, smallest;
  ASSERT_TRUE(tool_files::encode_png(pixels.data(), width, height, 3,
                                     {3, PngFilter::sub, RowOrder::top_first}, sub));
  EXPECT_EQ(row_filters(sub, width, height, 3), std::vector<int>(height, 1));  // 1: Sub

  ASSERT_TRUE(tool_files::encode_png(pixels.data(), width, height, 3,
                                     {0, PngFilter::sub, RowOrder::top_first}, stored));
  ASSERT_TRUE(tool_files::encode_png(pixels.data(), width, height, 3,
                                     {9, PngFilter::sub, RowOrder::top_first}, smallest));
  // Level 0 stores the rows; level 9 squeezes this regular picture hard.
  EXPECT_GT(stored.size(), pixels.size());
  // The raw pixels are 3072 bytes, so the file at level 9 must stay under 768.
  EXPECT_LT(smallest.size() * 4, pixels.size());
}

TEST(PngFile, ImagesItCannotEncodeAreRefused) {
  struct Case {
    const char* about;
    int width, height, channels, level;
  };
  const Case cases[] = {
      {"no columns", 0, 4, 3, 1},      {"no rows", 4, 0, 3, 1},
      {"negative width", -2, 4, 3, 1}, {"two channels", 4, 4, 2, 1},
      {"five channels", 4, 4, 5, 1},   {"level 10", 4, 4, 3, 10},
      {"level -1", 4, 4, 3, -1},
  };
  const std::vector<uint8_t> pixels(100, 0x80);
  for (const Case& c : cases) {
    // Filled beforehand so the check below shows that a refusal empties the output rather than
    // leaving it as it was.
    std::vector<uint8_t> png{1, 2, 3};
    // Defaults for everything but the level, which each case sets.
    PngSettings settings;
    settings.compression_level = c.level;
    EXPECT_FALSE(tool_files::encode_png(pixels.data(), c.width, c.height, c.channels, settings,
                                        png))
        << c.about;
    EXPECT_TRUE(png.empty()) << c.about;
  }
}

}  // namespace
