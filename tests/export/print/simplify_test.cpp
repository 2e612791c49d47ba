// The mesh simplifier on closed fixtures whose answer is known: a finely cut
// cube (its faces are flat: it must come out with the same volume and every
// triangle facing as before) and a finely cut sphere (every triangle stays
// within the error of the sphere, facing out), each closed and consistently
// wound afterwards; a sphere and a thin handle with no error limit at all,
// which only the topology checks keep from folding or pinching.
#include "export/print/simplify.h"

#include <gtest/gtest.h>

#include "tests/export/print/closed_mesh_checks.h"
#include "base/parallel.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

struct Mesh {
  std::vector<float> positions;
  std::vector<uint32_t> triangles;
};

// A cube of side 2 centred on the origin, each face cut into n x n squares
// over shared corners, wound outward; with `sphere`, every point pushed out
// onto the sphere of radius `radius` around the centre.
Mesh cut_cube(int n, bool sphere = false, double radius = 1) {
  Mesh m;
  std::map<std::vector<int>, uint32_t> index;  // lattice point -> vertex
  auto vertex = [&](int i, int j, int k) {
    const std::vector<int> key{i, j, k};
    const auto found = index.find(key);
    if (found != index.end()) return found->second;
    double p[3] = {2.0 * i / n - 1, 2.0 * j / n - 1, 2.0 * k / n - 1};
    if (sphere) {
      const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (double& c : p) c *= radius / l;
    }
    const uint32_t v = uint32_t(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), {float(p[0]), float(p[1]), float(p[2])});
    index.emplace(key, v);
    return v;
  };
  // Each face: the axis it faces along, its side, and two axes spanning it
  // in the order that winds it outward.
  const int faces[6][4] = {{0, n, 1, 2}, {0, 0, 2, 1}, {1, n, 2, 0},
                           {1, 0, 0, 2}, {2, n, 0, 1}, {2, 0, 1, 0}};
  for (const auto& f : faces)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        uint32_t c[4];
        const int corners[4][2] = {{a, b}, {a + 1, b}, {a + 1, b + 1}, {a, b + 1}};
        for (int q = 0; q < 4; ++q) {
          int ijk[3];
          ijk[f[0]] = f[1];
          ijk[f[2]] = corners[q][0];
          ijk[f[3]] = corners[q][1];
          c[q] = vertex(ijk[0], ijk[1], ijk[2]);
        }
        m.triangles.insert(m.triangles.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
      }
  return m;
}

// A torus whose tube has only `around` corners in section (a thin handle),
// `along` sections round its ring of radius `ring`, wound outward.
Mesh thin_torus(int along, int around, double ring, double tube) {
  Mesh m;
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < around; ++j) {
      const double u = 2 * M_PI * i / along, v = 2 * M_PI * j / around;
      const double r = ring + tube * std::cos(v);
      m.positions.insert(m.positions.end(), {float(r * std::cos(u)), float(r * std::sin(u)),
                                             float(tube * std::sin(v))});
    }
  auto at = [&](int i, int j) { return uint32_t((i % along) * around + j % around); };
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < around; ++j)
      m.triangles.insert(m.triangles.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                             at(i + 1, j + 1), at(i, j + 1)});
  return m;
}

double volume(const Mesh& m) { return closed_mesh_checks::volume(m.positions, m.triangles); }
void expect_closed(const Mesh& m) { closed_mesh_checks::expect_closed(m.triangles); }

// A triangle's unit normal and centroid.
void describe(const Mesh& m, size_t t, double n[3], double c[3]) {
  const float* p[3];
  for (int k = 0; k < 3; ++k) p[k] = &m.positions[3 * size_t(m.triangles[3 * t + k])];
  const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int a = 0; a < 3; ++a) {
    n[a] /= l;
    c[a] = (p[0][a] + p[1][a] + p[2][a]) / 3;
  }
}

TEST(MeshSimplify, FlatFacesCollapseToFewTrianglesAndKeepTheirVolumeAndFacing) {
  Mesh m = cut_cube(40);
  const size_t before = m.triangles.size() / 3;
  const size_t left = mesh_simplify::simplify(m.positions.data(), m.positions.size() / 3,
                                              m.triangles, 1e-3);
  EXPECT_EQ(left, m.triangles.size() / 3);
  EXPECT_LT(left * 20, before) << left << " of " << before << " left";
  expect_closed(m);
  EXPECT_NEAR(volume(m), 8.0, 1e-4);
  // Every triangle still lies on a face of the cube and faces out of it.
  for (size_t t = 0; t < left; ++t) {
    double n[3], c[3];
    describe(m, t, n, c);
    int axis = 0;
    for (int a = 1; a < 3; ++a)
      if (std::fabs(n[a]) > std::fabs(n[axis])) axis = a;
    ASSERT_GT(n[axis] * c[axis], 0.999) << "triangle " << t;
    ASSERT_NEAR(std::fabs(c[axis]), 1.0, 1e-5) << "triangle " << t;
  }
}

TEST(MeshSimplify, CurvedSurfaceStaysWithinTheErrorAndFacesOut) {
  const double radius = 10, error = 0.05;
  Mesh m = cut_cube(40, true, radius);
  const size_t before = m.triangles.size() / 3;
  const size_t left = mesh_simplify::simplify(m.positions.data(), m.positions.size() / 3,
                                              m.triangles, error);
  EXPECT_LT(left * 2, before) << left << " of " << before << " left";
  expect_closed(m);
  // Corners stay on the sphere; the middle of a triangle lies inside it by
  // no more than its sag, which the planes' bound keeps within twice the
  // error.
  for (size_t t = 0; t < left; ++t) {
    double n[3], c[3];
    describe(m, t, n, c);
    const double r = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    ASSERT_GT(r, radius - 2 * error) << "triangle " << t;
    ASSERT_GT((n[0] * c[0] + n[1] * c[1] + n[2] * c[2]) / r, 0.8) << "triangle " << t;
  }
}

TEST(MeshSimplify, WithoutAnErrorLimitTheSurfaceStillStaysClosedAndSolid) {
  Mesh m = cut_cube(12, true, 1);
  const size_t left = mesh_simplify::simplify(m.positions.data(), m.positions.size() / 3,
                                              m.triangles, 1e9);
  EXPECT_GE(left, 4u);
  expect_closed(m);
  EXPECT_GT(volume(m), 0.1) << "folded flat";
}

TEST(MeshSimplify, AThinHandleIsNeverPinchedShut) {
  // Collapsing two corners of one section would close the tube there; the
  // link condition refuses it however cheap it looks.
  Mesh m = thin_torus(48, 3, 10, 0.5);
  ASSERT_GT(volume(m), 0);
  mesh_simplify::simplify(m.positions.data(), m.positions.size() / 3, m.triangles, 1e9);
  expect_closed(m);
  EXPECT_GT(volume(m), 0);
}

TEST(MeshSimplify, TheResultDoesNotDependOnTheNumberOfThreads) {
  const Mesh input = cut_cube(60, true, 10);
  Mesh one = input, many = input;
  {
    const parallel::ThreadLimit single(1);
    mesh_simplify::simplify(one.positions.data(), one.positions.size() / 3, one.triangles, 0.05);
  }
  mesh_simplify::simplify(many.positions.data(), many.positions.size() / 3, many.triangles, 0.05);
  EXPECT_LT(many.triangles.size() * 2, input.triangles.size());
  EXPECT_EQ(one.triangles, many.triangles);
}

}  // namespace
