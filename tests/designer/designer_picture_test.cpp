// The designer's pictures on real OpenGL, with no display (the offscreen
// backend): a picture drawn in tiles is the frame the program draws in one
// piece, and a picture larger than the window shows the same scene at the
// same places.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "designer/designer_export.h"
#include "framework/render/window_size.h"
#include "framework/window/module_init.h"
#include "framework/window/window_procedure.h"
#include "gallery/gallery_start.h"
#include "platform/egl/egl_backend.h"
#include "shells/file/shell_file.h"

namespace {

constexpr int kWindowWidth = 320, kWindowHeight = 240;

class DesignerPicture : public testing::Test {
 protected:
  // One window per process, as the framework keeps it: the program's
  // start-up at the window size, full screen on the offscreen display.
  static void SetUpTestSuite() {
    unsetenv("DISPLAY");
    ASSERT_EQ(chdir(ASSETS_DIR), 0);
    platform::egl::EglOffscreenBackend& backend = platform::egl::egl_offscreen_backend();
    framework::initialise_module(backend);
    backend.set_screen_size(kWindowWidth, kWindowHeight);
    std::string why;
    ASSERT_TRUE(backend.available(&why)) << why;
    gallery::start_gallery(true);
    ASSERT_EQ(WIDTH, kWindowWidth);
    ASSERT_EQ(HEIGHT, kWindowHeight);
  }

  void SetUp() override {
    if (WIDTH != kWindowWidth) GTEST_SKIP() << "no window";
    draws_ = shell_file::to_draw_list(shell_file::builtin_gallery()).draws;
  }

  std::vector<unsigned char> picture(int width, int height, int tile_width, int tile_height) {
    std::vector<unsigned char> rgb;
    std::string error;
    EXPECT_TRUE(designer::render_picture(draws_, width, height, tile_width, tile_height, rgb,
                                         error))
        << error;
    EXPECT_EQ(rgb.size(), size_t(width) * size_t(height) * 3);
    return rgb;
  }

  std::vector<shells::GalleryDraw> draws_;
};

// How two pictures of the same size differ. A tile's viewport is the whole
// picture's moved by whole pixels, and the driver rounds a vertex moved
// that way a little differently now and then: a shade or a texel lands a
// level or two off, an edge pixel goes to the surface beside it. So a
// pixel may be a few levels off anywhere; more than that only rarely, and
// nearly always to a colour found next to its place in the other picture.
constexpr int kLevels = 3;
struct Difference {
  size_t differing = 0;    // pixels more than kLevels off
  size_t unexplained = 0;  // of those, with no colour within kLevels around them in `b`
};
Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                   int width, int height) {
  Difference d;
  if (a.size() != b.size() || a.size() != size_t(width) * size_t(height) * 3) {
    d.differing = d.unexplained = a.size() / 3 + 1;
    return d;
  }
  auto at = [&](const std::vector<unsigned char>& p, int x, int y) {
    return &p[(size_t(y) * size_t(width) + size_t(x)) * 3];
  };
  auto close = [](const unsigned char* p, const unsigned char* q) {
    return std::abs(p[0] - q[0]) <= kLevels && std::abs(p[1] - q[1]) <= kLevels &&
           std::abs(p[2] - q[2]) <= kLevels;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* pa = at(a, x, y);
      if (close(pa, at(b, x, y))) continue;
      ++d.differing;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < width && ny < height) near = close(pa, at(b, nx, ny));
        }
      d.unexplained += !near;
    }
  return d;
}

// At most one pixel in a thousand is more than a rounding off, and one in
// ten thousand to a colour not around it (a misplaced tile, or one a pixel
// off, changes thousands).
void expect_same_picture(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                         int width, int height) {
  const Difference d = compare(a, b, width, height);
  const size_t pixels = size_t(width) * size_t(height);
  EXPECT_LE(d.differing, pixels / 1000) << d.unexplained << " of them unexplained";
  EXPECT_LE(d.unexplained, pixels / 10000) << "of " << d.differing << " differing";
  if (std::getenv("SHOW_PICTURE_DIFFERENCE"))
    std::printf("%zu differing, %zu unexplained\n", d.differing, d.unexplained);
}

TEST_F(DesignerPicture, TilesOfAnySizeMakeTheFrameTheProgramDrawsInOnePiece) {
  XROT = 20;
  YROT = -35;
  gallery::draw_frame_at(20, -35, 0);
  std::vector<unsigned char> frame;
  ASSERT_TRUE(gallery::read_frame_rgb(frame));
  // Whole tiles, tiles that do not divide the picture, thin strips.
  const int tilings[][2] = {{0, 0}, {160, 120}, {100, 70}, {kWindowWidth, 1}, {33, kWindowHeight}};
  for (const auto& tiling : tilings) {
    SCOPED_TRACE(std::to_string(tiling[0]) + "x" + std::to_string(tiling[1]) + " tiles");
    const auto tiled = picture(kWindowWidth, kWindowHeight, tiling[0], tiling[1]);
    expect_same_picture(tiled, frame, kWindowWidth, kWindowHeight);
  }
}

TEST_F(DesignerPicture, APictureLargerThanTheWindowShowsTheSceneAtTheSamePlaces) {
  XROT = YROT = DEPTH = 0;
  gallery::draw_frame_at(0, 0, 0);
  std::vector<unsigned char> frame;
  ASSERT_TRUE(gallery::read_frame_rgb(frame));
  // Twice the window each way, in window-sized tiles and in tiles that cut
  // it elsewhere: the same picture.
  const int width = 2 * kWindowWidth, height = 2 * kWindowHeight;
  const auto big = picture(width, height, 0, 0);
  expect_same_picture(picture(width, height, 250, 90), big, width, height);
  // Each 8-by-8 block of the window's frame is, on average, what the
  // 16-by-16 block at the same place of the large picture holds: a tile
  // out of place, mirrored or shifted moves whole shells and the floor.
  const int block = 8;
  double worst = 0;
  for (int by = 0; by < kWindowHeight / block; ++by)
    for (int bx = 0; bx < kWindowWidth / block; ++bx)
      for (int c = 0; c < 3; ++c) {
        double small = 0, large = 0;
        for (int y = 0; y < block; ++y)
          for (int x = 0; x < block; ++x)
            small += frame[(size_t(by * block + y) * kWindowWidth + size_t(bx * block + x)) * 3 +
                           size_t(c)];
        for (int y = 0; y < 2 * block; ++y)
          for (int x = 0; x < 2 * block; ++x)
            large += big[(size_t(2 * by * block + y) * width + size_t(2 * bx * block + x)) * 3 +
                         size_t(c)];
        worst = std::max(worst, std::abs(small / (block * block) - large / (4 * block * block)));
      }
  EXPECT_LT(worst, 24.0) << "largest difference of a block's mean, in levels of 255";
  if (std::getenv("SHOW_PICTURE_DIFFERENCE")) std::printf("block means within %.1f\n", worst);
}

TEST_F(DesignerPicture, ASizePastWhatCanBeDrawnIsRefused) {
  std::vector<unsigned char> rgb;
  std::string error;
  EXPECT_FALSE(designer::render_picture(draws_, designer::kMaxPictureSide + 1, 10, 0, 0, rgb,
                                        error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(WIDTH, kWindowWidth);
}

}  // namespace
