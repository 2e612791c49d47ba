// The frame at a view, drawn offscreen as shell-render draws it, shows the
// floor where the view's own matrices put it. The camera is rebuilt here
// from the scene's definition (not read back from OpenGL), so an angle that
// reaches the wrong axis inside the frame code moves the floor away from
// where the test expects it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gallery/gallery_scene.h"
#include "gallery/gallery_start.h"
#include "framework/render/window_size.h"
#include "framework/window/module_init.h"
#include "framework/window/window_lifecycle.h"
#include "platform/egl/egl_backend.h"

namespace {

using Matrix = std::array<double, 16>;  // column-major, as OpenGL keeps it
struct Vec4 {
  double x, y, z, w;
};

constexpr double kPi = 3.14159265358979323846;

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) m[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
  return m;
}

Matrix translation(double x, double y, double z) {
  Matrix m = identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// A turn by `degrees` about the unit axis (x, y, z), as glRotatef makes it.
Matrix rotation(double degrees, double x, double y, double z) {
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  return {x * x * (1 - c) + c,     y * x * (1 - c) + z * s, x * z * (1 - c) - y * s, 0,
          x * y * (1 - c) - z * s, y * y * (1 - c) + c,     y * z * (1 - c) + x * s, 0,
          x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, z * z * (1 - c) + c,     0,
          0,                       0,                       0,                       1};
}

Vec4 apply(const Matrix& m, const Vec4& v) {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
          m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
          m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

struct View {
  float xrot, yrot, depth;
};

// The scene's camera at a view: back 30 and down 1, tilted 30 degrees,
// then the view distance and the two turns, X before Y.
Matrix camera(const View& v) {
  Matrix m = multiply(translation(0, -1, -30), rotation(30, 1, 0, 0));
  m = multiply(m, translation(0, 0, -v.depth));
  m = multiply(m, rotation(v.xrot, 1, 0, 0));
  return multiply(m, rotation(v.yrot, 0, 1, 0));
}

struct Point {
  double x, y;  // window pixels, origin at the bottom left as OpenGL reads
};

// The floor, the square of side 20 in the plane y = 0, as a polygon in
// window pixels.
std::vector<Point> floor_on_screen(const Matrix& projection, const View& v) {
  const Matrix m = multiply(projection, camera(v));
  std::vector<Point> out;
  for (const auto& [x, z] : {std::pair{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}) {
    const Vec4 c = apply(m, {double(x), 0, double(z), 1});
    out.push_back({(c.x / c.w + 1) / 2 * WIDTH, (c.y / c.w + 1) / 2 * HEIGHT});
  }
  return out;
}

// How far inside the convex polygon `p` lies (negative outside), in pixels.
double inside_by(const std::vector<Point>& polygon, Point p) {
  double nearest = 1e30;
  double orientation = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    orientation += (b.x - a.x) * (b.y + a.y);
  }
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double ex = b.x - a.x, ey = b.y - a.y;
    double d = (ex * (p.y - a.y) - ey * (p.x - a.x)) / std::hypot(ex, ey);
    if (orientation > 0) d = -d;  // clockwise outline
    nearest = std::min(nearest, d);
  }
  return nearest;
}

class FrameAtView : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::egl::EglOffscreenBackend& backend = platform::egl::egl_offscreen_backend();
    framework::initialise_module(backend);
    backend.set_screen_size(320, 240);
    available_ = backend.available(&why_);
    if (!available_) return;
    // The floor alone: no shells to hide it, no textures to load.
    gallery::set_scene_shells(nullptr, 0);
    gallery::set_scene_textures(nullptr, 0);
    gallery::start_gallery(true);
  }
  static void TearDownTestSuite() {
    if (available_) DELETEOGLWINDOW();
  }

  static bool available_;
  static std::string why_;
};
bool FrameAtView::available_ = false;
std::string FrameAtView::why_;

TEST_F(FrameAtView, TheFloorLiesWhereTheViewProjectsIt) {
  ASSERT_TRUE(available_) << why_;
  // Views whose two angles differ enough that exchanging them moves the
  // floor's outline by many pixels.
  const View views[] = {{50, 25, 0}, {-20, 70, 4}, {10, -35, -6}};
  for (const View& view : views) {
    const std::string what = "view " + std::to_string(view.xrot) + ", " +
                             std::to_string(view.yrot) + ", " + std::to_string(view.depth);
    gallery::draw_frame_at(view.xrot, view.yrot, view.depth);
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(gallery::read_frame_rgb(rgb)) << what;
    // The projection holds no view angle, so it may come from OpenGL.
    Matrix projection;
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    for (int i = 0; i < 16; ++i) projection[i] = p[i];

    const std::vector<Point> floor = floor_on_screen(projection, view);
    const std::vector<Point> exchanged =
        floor_on_screen(projection, View{view.yrot, view.xrot, view.depth});
    // Pixels well inside or well outside the floor (rasterising decides the
    // ones near its edges), on a grid.
    constexpr double kMargin = 2;
    int lit = 0, dark = 0, telling = 0, wrong = 0;
    std::string first_wrong;
    for (int y = 2; y < HEIGHT; y += 4)
      for (int x = 2; x < WIDTH; x += 4) {
        const Point centre{x + 0.5, y + 0.5};
        const double d = inside_by(floor, centre);
        if (std::abs(d) < kMargin) continue;
        const bool on_floor = d > 0;
        const unsigned char* px = &rgb[(size_t(y) * WIDTH + x) * 3];
        const bool drawn = px[0] + px[1] + px[2] > 0;
        if (drawn != on_floor && wrong++ == 0)
          first_wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        (drawn ? "drawn" : "black") + ", the floor " +
                        (on_floor ? "covers" : "misses") + " it";
        (on_floor ? lit : dark)++;
        if (on_floor != (inside_by(exchanged, centre) > 0)) ++telling;
      }
    EXPECT_EQ(wrong, 0) << what << ": first pixel " << first_wrong;
    // The check means something only where the floor covers part of the
    // picture, and where the exchanged angles would put it elsewhere.
    EXPECT_GT(lit, 100) << what;
    EXPECT_GT(dark, 100) << what;
    EXPECT_GT(telling, 100) << what;
  }
}

}  // namespace
