// The picture shell-render draws with no display equals the program's own
// window read back under the virtual X server, at the same size and view.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gallery/gallery_start.h"
#include "framework/render/window_size.h"
#include "tests/tools/render_tool.h"

namespace {

using render_tool::Picture;

struct View {
  float xrot, yrot, depth;
};

// Opens the program's window (windowed, 800 by 600) once.
bool window_started() {
  static const bool started = [] {
    // The program reads its textures from the working directory.
    if (chdir(ASSETS_DIR) != 0) return false;
    gallery::start_gallery(false);
    return true;
  }();
  return started;
}

// The program's window at a view, read back from the frame it has just
// drawn, rows top first.
Picture window_picture(const View& view) {
  if (!window_started()) return {};
  gallery::draw_frame_at(view.xrot, view.yrot, view.depth);
  Picture p;
  p.width = WIDTH;
  p.height = HEIGHT;
  std::vector<unsigned char> bottom_up;
  if (!gallery::read_frame_rgb(bottom_up)) return {};
  p.rgb.resize(bottom_up.size());
  const size_t row = size_t(WIDTH) * 3;
  for (int y = 0; y < HEIGHT; ++y)
    std::copy_n(&bottom_up[size_t(HEIGHT - 1 - y) * row], row, &p.rgb[size_t(y) * row]);
  return p;
}

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// The buffers the GLX window gets are the ones the offscreen backend picks
// for the same request (see egl_backend_test).
TEST(OffscreenMatchesWindow, TheWindowHasTheOffscreenPicturesBuffers) {
  ASSERT_TRUE(window_started());
  const GLenum names[] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                          GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
  std::vector<GLint> bits;
  for (GLenum name : names) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    bits.push_back(value);
  }
  EXPECT_EQ(bits, (std::vector<GLint>{8, 8, 8, 8, 24, 8}));
}

TEST(OffscreenMatchesWindow, SamePixelsAtEveryView) {
  const View views[] = {
      {0, 0, 0},        // the start view
      {25, -40, 0},     // turned with the left button
      {-15, 130, 6.5f}, // turned and moved away with the right button
      {10, 200, -12},   // brought nearer
  };
  char folder_template[] = "/tmp/offscreen_match.XXXXXX";
  const std::string folder = mkdtemp(folder_template);
  std::vector<std::vector<unsigned char>> seen;
  for (const View& v : views) {
    const std::string about = "view xrot " + number(v.xrot) + " yrot " + number(v.yrot) +
                              " depth " + number(v.depth);
    const std::string out = folder + "/view.png";
    const auto r = render_tool::run(SHELL_RENDER_EXE,
                                    {"--xrot", number(v.xrot), "--yrot", number(v.yrot),
                                     "--depth", number(v.depth), "--textures", ASSETS_DIR, out},
                                    folder);
    ASSERT_EQ(r.status, 0) << about << ": " << r.err;
    Picture offscreen;
    ASSERT_TRUE(render_tool::read_png(out, &offscreen)) << about;
    const Picture window = window_picture(v);
    ASSERT_EQ(window.width, 800);
    ASSERT_EQ(window.height, 600);
    ASSERT_EQ(offscreen.width, window.width);
    ASSERT_EQ(offscreen.height, window.height);

    int differing = 0, max_difference = 0;
    for (size_t i = 0; i < window.rgb.size(); i += 3) {
      int d = 0;
      for (size_t c = 0; c < 3; ++c)
        d = std::max(d, std::abs(int(window.rgb[i + c]) - int(offscreen.rgb[i + c])));
      if (d) ++differing;
      max_difference = std::max(max_difference, d);
    }
    // Both draw with the same software renderer: the pictures are identical.
    EXPECT_EQ(differing, 0) << about << " (largest channel difference " << max_difference << ")";
    // Each view shows the gallery, and shows it differently.
    int lit = 0;
    for (unsigned char b : window.rgb) lit += b > 0;
    EXPECT_GT(lit, 10000) << about;
    for (const auto& earlier : seen) EXPECT_NE(earlier, offscreen.rgb) << about;
    seen.push_back(offscreen.rgb);
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
