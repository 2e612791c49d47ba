// Measuring a printed solid as a slicer would see it, for the tests: a binary
// STL read back, its extent and volume, and its walls: from the
// middle of each facet, straight inward along the facet's normal, the
// distance to the first facet on the other side.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace solid_measure {

struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator*(double s) const { return {x * s, y * s, z * s}; }
  double operator[](int a) const { return a == 0 ? x : a == 1 ? y : z; }
};
inline Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Solid {
  std::vector<Vec> corners;  // three per facet, as the file has them
  std::string header;
  Vec lo{DBL_MAX, DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX, -DBL_MAX};

  size_t facets() const { return corners.size() / 3; }
  double largest_extent() const { return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}); }
  // Divergence theorem over the facets: positive when they face outward.
  double volume() const {
    double v = 0;
    for (size_t i = 0; i < corners.size(); i += 3)
      v += dot(corners[i], cross(corners[i + 1], corners[i + 2])) / 6;
    return v;
  }
};

// Reads a binary STL; false when the file is not one (its size does not
// match its facet count).
inline bool read_stl(const std::string& bytes, Solid& s) {
  if (bytes.size() < 84) return false;
  uint32_t n;
  std::memcpy(&n, bytes.data() + 80, 4);
  if (bytes.size() != 84 + 50 * size_t(n)) return false;
  s.header.assign(bytes.data(), 80);
  s.corners.resize(3 * size_t(n));
  for (size_t f = 0; f < n; ++f) {
    const char* p = bytes.data() + 84 + 50 * f + 12;
    for (int k = 0; k < 3; ++k) {
      float c[3];
      std::memcpy(c, p + 12 * k, 12);
      Vec& v = s.corners[3 * f + k];
      v = {c[0], c[1], c[2]};
      s.lo = {std::min(s.lo.x, v.x), std::min(s.lo.y, v.y), std::min(s.lo.z, v.z)};
      s.hi = {std::max(s.hi.x, v.x), std::max(s.hi.y, v.y), std::max(s.hi.z, v.z)};
    }
  }
  return true;
}

// The wall thickness seen from at most `samples` facets spread evenly over
// the file, sorted thinnest first, looking no farther than `reach` (walls
// thicker than that count as `reach`). Facets are binned in cubes of side
// `cell`; a ray meets only the facets of the cubes its segment passes
// through.
inline std::vector<double> wall_samples(const Solid& s, double reach, double cell,
                                        size_t samples = 50000) {
  auto cell_of = [&](double v, int a) { return int64_t(std::floor((v - s.lo[a]) / cell)); };
  std::unordered_map<uint64_t, std::vector<uint32_t>> grid;
  auto key = [](int64_t i, int64_t j, int64_t k) {
    return (uint64_t(i) & 0x1fffff) | (uint64_t(j) & 0x1fffff) << 21 | (uint64_t(k) & 0x1fffff) << 42;
  };
  for (uint32_t f = 0; f < s.facets(); ++f) {
    int64_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
      const double mn = std::min({s.corners[3 * f][a], s.corners[3 * f + 1][a], s.corners[3 * f + 2][a]});
      const double mx = std::max({s.corners[3 * f][a], s.corners[3 * f + 1][a], s.corners[3 * f + 2][a]});
      lo[a] = cell_of(mn, a);
      hi[a] = cell_of(mx, a);
    }
    for (int64_t i = lo[0]; i <= hi[0]; ++i)
      for (int64_t j = lo[1]; j <= hi[1]; ++j)
        for (int64_t k = lo[2]; k <= hi[2]; ++k) grid[key(i, j, k)].push_back(f);
  }

  std::vector<double> walls;
  const size_t stride = std::max<size_t>(1, s.facets() / samples);
  for (size_t f = 0; f < s.facets(); f += stride) {
    const Vec& a = s.corners[3 * f];
    const Vec n0 = cross(s.corners[3 * f + 1] - a, s.corners[3 * f + 2] - a);
    const double area2 = std::sqrt(dot(n0, n0));
    if (area2 < 1e-12) continue;  // no direction to look in
    const Vec inward = n0 * (-1 / area2);
    const Vec from = (a + s.corners[3 * f + 1] + s.corners[3 * f + 2]) * (1.0 / 3);
    double nearest = reach;
    auto test_cell = [&](int64_t i, int64_t j, int64_t k) {
      const auto found = grid.find(key(i, j, k));
      if (found == grid.end()) return;
      for (uint32_t g : found->second) {
        if (g == f) continue;
        // Moeller-Trumbore, the ray from `from` along `inward`.
        const Vec& p0 = s.corners[3 * g];
        const Vec e1 = s.corners[3 * g + 1] - p0, e2 = s.corners[3 * g + 2] - p0;
        const Vec pv = cross(inward, e2);
        const double det = dot(e1, pv);
        if (std::fabs(det) < 1e-15) continue;
        const Vec tv = from - p0;
        const double u = dot(tv, pv) / det;
        if (u < 0 || u > 1) continue;
        const Vec qv = cross(tv, e1);
        const double v = dot(inward, qv) / det;
        if (v < 0 || u + v > 1) continue;
        const double t = dot(e2, qv) / det;
        if (t > 1e-6 && t < nearest) nearest = t;
      }
    };
    // Walk the cells along the segment (Amanatides and Woo).
    int64_t c[3], step[3];
    double next[3], delta[3];
    for (int ax = 0; ax < 3; ++ax) {
      c[ax] = cell_of(from[ax], ax);
      const double d = inward[ax];
      step[ax] = d > 0 ? 1 : -1;
      const double edge = s.lo[ax] + double(c[ax] + (d > 0 ? 1 : 0)) * cell;
      next[ax] = d != 0 ? (edge - from[ax]) / d : DBL_MAX;
      delta[ax] = d != 0 ? cell / std::fabs(d) : DBL_MAX;
    }
    for (;;) {
      test_cell(c[0], c[1], c[2]);
      const int ax = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
      if (next[ax] > std::min(nearest, reach)) break;
      c[ax] += step[ax];
      next[ax] += delta[ax];
    }
    walls.push_back(nearest);
  }
  std::sort(walls.begin(), walls.end());
  return walls;
}

}  // namespace solid_measure
