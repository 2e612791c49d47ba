// The narrow-band distance field against a plain search over every triangle,
// voxel by voxel, on small meshes: scattered triangles on both sides of the
// origin, and degenerate ones (a repeated corner, three corners in a line).
// Every voxel nearer than the band is passed once with its exact distance,
// and nothing else is in the band.
#include "export/print/distance_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using distance_field::Block;

struct Case {
  std::string name;
  std::vector<float> positions;
  std::vector<uint32_t> triangles;
};

// Distance from p to segment ab, then to the triangle by sampling nothing:
// the minimum over the face (when p projects inside) and the three edges.
double segment_distance(const double p[3], const float* a, const float* b) {
  double ab[3], ap[3];
  for (int k = 0; k < 3; ++k) ab[k] = double(b[k]) - a[k], ap[k] = p[k] - a[k];
  const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
  double t = len2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double d2 = 0;
  for (int k = 0; k < 3; ++k) d2 += (ap[k] - t * ab[k]) * (ap[k] - t * ab[k]);
  return std::sqrt(d2);
}

double triangle_distance(const double p[3], const float* a, const float* b, const float* c) {
  double best = std::min({segment_distance(p, a, b), segment_distance(p, b, c), segment_distance(p, c, a)});
  double u[3], v[3], n[3];
  for (int k = 0; k < 3; ++k) u[k] = double(b[k]) - a[k], v[k] = double(c[k]) - a[k];
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
  const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  if (nn <= 0) return best;
  const double h = ((p[0] - a[0]) * n[0] + (p[1] - a[1]) * n[1] + (p[2] - a[2]) * n[2]) / nn;
  double q[3];
  for (int k = 0; k < 3; ++k) q[k] = p[k] - h * n[k];
  // q inside the triangle: the three sub-triangles' normals agree with n.
  auto side = [&](const float* s, const float* e) {
    double se[3], sq[3];
    for (int k = 0; k < 3; ++k) se[k] = double(e[k]) - s[k], sq[k] = q[k] - s[k];
    const double m[3] = {se[1] * sq[2] - se[2] * sq[1], se[2] * sq[0] - se[0] * sq[2],
                         se[0] * sq[1] - se[1] * sq[0]};
    return m[0] * n[0] + m[1] * n[1] + m[2] * n[2] >= 0;
  };
  if (side(a, b) && side(b, c) && side(c, a)) best = std::min(best, std::fabs(h) * std::sqrt(nn));
  return best;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  Case scattered{"scattered", {}, {}};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> where(-0.9f, 0.7f);
  for (uint32_t t = 0; t < 12; ++t) {
    for (int k = 0; k < 9; ++k) scattered.positions.push_back(where(random));
    scattered.triangles.insert(scattered.triangles.end(), {3 * t, 3 * t + 1, 3 * t + 2});
  }
  out.push_back(scattered);
  out.push_back({"degenerate",
                 {0.1f, 0.2f, 0.3f, 0.5f, -0.2f, 0.1f, 0.1f, 0.2f, 0.3f,  // a corner twice
                  -0.4f, -0.4f, -0.4f, 0.0f, 0.0f, 0.0f, 0.4f, 0.4f, 0.4f,  // in a line
                  0.3f, 0.3f, -0.3f, 0.3f, 0.3f, -0.3f, 0.3f, 0.3f, -0.3f},  // a point
                 {0, 1, 2, 3, 4, 5, 6, 7, 8}});
  return out;
}

TEST(DistanceField, EveryVoxelInTheBandHasItsExactDistance) {
  const double voxel = 0.05, band = 0.18;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    distance_field::Mesh mesh;
    mesh.positions = c.positions.data();
    mesh.vertex_count = c.positions.size() / 3;
    mesh.triangles = c.triangles.data();
    mesh.triangle_count = c.triangles.size() / 3;
    std::mutex lock;
    std::map<std::tuple<int, int, int>, float> field;  // voxels in the band
    int repeated = 0, misplaced = 0;
    const size_t passed = distance_field::unsigned_distance(mesh, voxel, band, [&](const Block& b) {
      const std::lock_guard<std::mutex> hold(lock);
      if (b.origin[0] % 8 || b.origin[1] % 8 || b.origin[2] % 8) ++misplaced;
      for (int i = 0; i < distance_field::kBlockVoxels; ++i) {
        if (!b.in_band[i]) {
          EXPECT_EQ(b.value[i], float(band));
          continue;
        }
        const auto key = std::make_tuple(b.origin[0] + i / 64, b.origin[1] + i / 8 % 8, b.origin[2] + i % 8);
        repeated += field.count(key) > 0;
        field[key] = b.value[i];
      }
    });
    EXPECT_GT(passed, 0u);
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(misplaced, 0);

    // Every voxel of a box around the mesh, searched over all triangles.
    int wrong = 0, missing = 0, extra = 0;
    for (int x = -24; x <= 20; ++x)
      for (int y = -24; y <= 20; ++y)
        for (int z = -24; z <= 20; ++z) {
          const double p[3] = {x * voxel, y * voxel, z * voxel};
          double d = 1e9;
          for (size_t t = 0; t < mesh.triangle_count; ++t)
            d = std::min(d, triangle_distance(p, &c.positions[3 * c.triangles[3 * t]],
                                              &c.positions[3 * c.triangles[3 * t + 1]],
                                              &c.positions[3 * c.triangles[3 * t + 2]]));
          const auto found = field.find(std::make_tuple(x, y, z));
          if (d < band - 1e-6) {
            if (found == field.end())
              ++missing;
            else
              wrong += std::fabs(found->second - d) > 1e-5;
          } else if (d > band + 1e-6 && found != field.end()) {
            ++extra;
          }
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(extra, 0);
    EXPECT_GT(field.size(), 1000u);
  }
}

}  // namespace
