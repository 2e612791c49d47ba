// Checks on a triangle mesh given as positions (three floats per vertex)
// and triangles (three indices each), shared by the solid's and the
// simplifier's tests: its enclosed volume, and that it is closed and
// consistently wound.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace closed_mesh_checks {

// Divergence theorem over the triangles: positive when they face outward.
inline double volume(const std::vector<float>& positions, const std::vector<uint32_t>& triangles) {
  double v = 0;
  for (size_t i = 0; i < triangles.size(); i += 3) {
    const float* a = &positions[3 * size_t(triangles[i])];
    const float* b = &positions[3 * size_t(triangles[i + 1])];
    const float* c = &positions[3 * size_t(triangles[i + 2])];
    v += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
          double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
          double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6;
  }
  return v;
}

// Closed and consistently wound: every directed edge once, its reverse once.
inline void expect_closed(const std::vector<uint32_t>& triangles) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t i = 0; i < triangles.size(); i += 3)
    for (int k = 0; k < 3; ++k) ++edges[{triangles[i + k], triangles[i + (k + 1) % 3]}];
  size_t bad = 0;
  for (const auto& e : edges) {
    const auto back = edges.find({e.first.second, e.first.first});
    if (e.second != 1 || back == edges.end() || back->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0u) << "of " << edges.size() << " edges";
}

}  // namespace closed_mesh_checks
