// Texture images for export against what the program's loader hands to
// OpenGL, recorded through the OpenGL double: the same files give an image,
// and the image holds exactly the uploaded texels.
#include "export/model/texture_image.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery/gallery_start.h"
#include "framework/render/textures.h"
#include "tests/support/gl_double/gl_record.h"
#include "tests/support/bmp_builder.h"

namespace {

using shell_export::TextureImage;
using shell_export::TextureStatus;

// Loads the file as the program does, into slot 0 (put back afterwards), and
// compares the recorded upload with the exported image.
void expect_same_as_upload(const std::string& path, TextureStatus expected) {
  SCOPED_TRACE(path);
  const unsigned int saved = TEXTUREID2[0];
  gl_record::clear();
  TEXTURELOADID(path.c_str(), 0);
  TEXTUREID2[0] = saved;
  const std::vector<gl_record::Call> uploads = gl_record::named("glTexImage2D");

  TextureImage image;
  ASSERT_EQ(read_texture(path, image), expected);
  if (expected != TextureStatus::loaded) {
    EXPECT_TRUE(uploads.empty());
    EXPECT_TRUE(image.pixels.empty());
    return;
  }
  ASSERT_EQ(uploads.size(), 1u);
  const gl_record::Call& up = uploads[0];
  const int width = int(up.args[3]), height = int(up.args[4]);
  const bool bgra = up.args[6] != GL_RGB;
  const int channels = bgra ? 4 : 3;
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  ASSERT_EQ(image.channels, channels);
  ASSERT_EQ(image.pixels.size(), size_t(width) * height * channels);
  // OpenGL reads rows 4-byte aligned; the image's row k is upload row
  // height - 1 - k.
  const size_t stride = (size_t(width) * channels + 3) / 4 * 4;
  ASSERT_EQ(up.data.size(), stride * height);
  for (int k = 0; k < height; ++k)
    for (int x = 0; x < width; ++x) {
      const uint8_t* texel = &up.data[size_t(height - 1 - k) * stride + size_t(x) * channels];
      const uint8_t* pixel = &image.pixels[(size_t(k) * width + x) * channels];
      const uint8_t rgba[4] = {bgra ? texel[2] : texel[0], texel[1], bgra ? texel[0] : texel[2],
                               bgra ? texel[3] : uint8_t(0)};
      for (int c = 0; c < channels; ++c)
        ASSERT_EQ(pixel[c], rgba[c]) << "row " << k << " column " << x << " channel " << c;
    }
}

TEST(TextureImage, GalleryTexturesAreTheUploadedTexels) {
  for (const gallery::GalleryTexture& t : gallery::kGalleryTextures)
    expect_same_as_upload(std::string(ASSETS_DIR) + "/" + t.file, TextureStatus::loaded);
}

TEST(TextureImage, FilesOfEveryKindAsTheProgramTakesThem) {
  using bmp_builder::build;
  using bmp_builder::image;
  bmp_builder::TempDir dir;
  // 3 pixels of 3 bytes: every row ends in 3 bytes of padding.
  const std::vector<std::vector<uint8_t>> rgb_rows = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18},
      {19, 20, 21, 22, 23, 24, 25, 26, 27}};
  const std::vector<std::vector<uint8_t>> bgra_rows = {{1, 2, 3, 4, 5, 6, 7, 8},
                                                       {9, 10, 11, 12, 13, 14, 15, 16}};
  bmp_builder::BmpDesc core = image(2, 2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  core.header_size = 12;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    TextureStatus status;
  } cases[] = {
      {"rgb_padded.bmp", build(image(3, 3, 24, rgb_rows)), TextureStatus::loaded},
      {"rgb_top_down.bmp", build(image(3, -3, 24, rgb_rows)), TextureStatus::loaded},
      {"bgra.bmp", build(image(2, 2, 32, bgra_rows)), TextureStatus::loaded},
      {"palette.bmp",
       [] {
         bmp_builder::BmpDesc s = image(4, 1, 8, {{0, 1, 0, 1}});
         s.palette = {0, 0, 255, 0, 255, 0, 0, 0};
         s.colours_used = 2;
         return build(s);
       }(),
       TextureStatus::not_usable},
      {"core_header.bmp", build(core), TextureStatus::not_usable},
      {"not_a_bmp.bmp", {'P', 'N', 'G', 0, 1, 2, 3}, TextureStatus::not_usable},
      {"cut_short.bmp", {'B', 'M', 0, 0}, TextureStatus::not_usable},
  };
  for (const auto& c : cases) expect_same_as_upload(dir.write(c.name, c.bytes), c.status);
  expect_same_as_upload(dir.path() + "/no_such_file.bmp", TextureStatus::missing);
  expect_same_as_upload(dir.path(), TextureStatus::missing);
}

}  // namespace
