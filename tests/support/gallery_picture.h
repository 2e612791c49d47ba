// What the gallery's picture looks like at known places: the lit floor, the
// black background, and where a point of the scene lands in a client area.
#pragma once

#include <cmath>

namespace test_support {

// The lit, untextured floor: bright and grey.
inline bool is_floor(const unsigned char* p) {
  return p && p[0] > 150 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
}
// The black clear colour.
inline bool is_background(const unsigned char* p) {
  return p && p[0] < 4 && p[1] < 4 && p[2] < 4;
}

// Where a scene point lands in a client area of `width` by `height`:
// model-view T(0,-1,-30) Rx(30) T(0,0,-depth) Ry(yrot), then a 45-degree
// perspective with the area's aspect. Pixels from the top-left corner.
struct Projected {
  double x, y;
};
inline Projected project(double x, double y, double z, double yrot = 0, double depth = 0,
                         int width = 800, int height = 600) {
  const double rad = M_PI / 180;
  // Ry(yrot)
  const double x1 = x * std::cos(yrot * rad) + z * std::sin(yrot * rad);
  const double z1 = -x * std::sin(yrot * rad) + z * std::cos(yrot * rad);
  const double y1 = y;
  // T(0, 0, -depth), then Rx(30), then T(0, -1, -30)
  const double z2 = z1 - depth;
  const double c = std::cos(30 * rad), s = std::sin(30 * rad);
  const double ye = y1 * c - z2 * s - 1;
  const double ze = y1 * s + z2 * c - 30;
  const double f = 1 / std::tan(22.5 * rad);
  const double aspect = double(width) / height;
  const double nx = f / aspect * x1 / -ze, ny = f * ye / -ze;
  return {(nx + 1) / 2 * width, (1 - ny) / 2 * height};
}

}  // namespace test_support
