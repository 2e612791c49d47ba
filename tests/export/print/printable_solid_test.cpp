// The printable solid on small fixtures whose answer is known: a flat sheet
// (a slab with a rounded rim), two sheets apart (the smaller one removed),
// a closed box surface (its hollow inside is a closed void, removed), the
// base plate's box alone; every result closed and facing outward.
#include "export/print/printable_solid.h"

#include <gtest/gtest.h>

#include "tests/export/print/closed_mesh_checks.h"

#include <cmath>

namespace {

using printable_solid::SolidInput;
using printable_solid::SolidResult;
using printable_solid::TriangleMesh;

const double PI = 3.14159265358979323846;

// A square sheet of side `size` at height z, corner at (x, y), as two triangles.
void add_square(TriangleMesh& m, float x, float y, float z, float size) {
  const uint32_t first = uint32_t(m.vertex_count());
  m.positions.insert(m.positions.end(), {x, y, z, x + size, y, z, x + size, y + size, z, x, y + size, z});
  m.triangles.insert(m.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The six faces of a cube's surface, corner at `at` (the origin by default),
// facing outward or, with `inward`, inward.
void add_cube_surface(TriangleMesh& m, float size, float at = 0, bool inward = false) {
  const float s = size + at, o = at;
  const float corner[8][3] = {{o, o, o}, {s, o, o}, {s, s, o}, {o, s, o},
                              {o, o, s}, {s, o, s}, {s, s, s}, {o, s, s}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  const uint32_t first = uint32_t(m.vertex_count());
  for (const auto& c : corner) m.positions.insert(m.positions.end(), c, c + 3);
  for (const auto& f : faces) {
    const uint32_t t[6] = {first + f[0], first + f[1], first + f[2],
                           first + f[0], first + f[2], first + f[3]};
    if (inward)
      m.triangles.insert(m.triangles.end(), {t[0], t[2], t[1], t[3], t[5], t[4]});
    else
      m.triangles.insert(m.triangles.end(), t, t + 6);
  }
}

double volume(const TriangleMesh& m) { return closed_mesh_checks::volume(m.positions, m.triangles); }
void expect_closed(const TriangleMesh& m) { closed_mesh_checks::expect_closed(m.triangles); }

void bounds(const TriangleMesh& m, double lo[3], double hi[3]) {
  for (int a = 0; a < 3; ++a) lo[a] = 1e30, hi[a] = -1e30;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    lo[i % 3] = std::min(lo[i % 3], double(m.positions[i]));
    hi[i % 3] = std::max(hi[i % 3], double(m.positions[i]));
  }
}

SolidResult build(const SolidInput& in) {
  SolidResult r;
  std::string error;
  EXPECT_TRUE(printable_solid::build_solid(in, r, error)) << error;
  return r;
}

TEST(PrintableSolid, SheetBecomesASlabWithARoundedRim) {
  SolidInput in;
  add_square(in.surfaces, 0, 0, 0, 10);
  in.wall = 1;
  in.detail = 0.1;
  const SolidResult r = build(in);
  expect_closed(r.mesh);
  EXPECT_EQ(r.removed_pieces, 0u);
  // Slab, half-cylinders along the edges, quarter spheres at the corners.
  const double expected = 10 * 10 * 1 + 40 * PI * 0.25 / 2 + 4 * PI * 0.125 / 3;
  EXPECT_NEAR(volume(r.mesh), expected, 0.01 * expected);
  double lo[3], hi[3];
  bounds(r.mesh, lo, hi);
  EXPECT_NEAR(lo[0], -0.5, 0.02);
  EXPECT_NEAR(hi[0], 10.5, 0.02);
  EXPECT_NEAR(lo[2], -0.5, 0.02);
  EXPECT_NEAR(hi[2], 0.5, 0.02);
}

TEST(PrintableSolid, OnlyTheLargestPieceIsKept) {
  SolidInput in;
  add_square(in.surfaces, 0, 0, 0, 10);
  add_square(in.surfaces, 20, 0, 0, 3);
  in.wall = 1;
  in.detail = 0.2;
  const SolidResult r = build(in);
  expect_closed(r.mesh);
  EXPECT_EQ(r.removed_pieces, 1u);
  double lo[3], hi[3];
  bounds(r.mesh, lo, hi);
  EXPECT_LT(hi[0], 11);
}

TEST(PrintableSolid, ClosedVoidInsideTheWallIsFilled) {
  SolidInput in;
  add_cube_surface(in.surfaces, 6);
  in.wall = 1;
  in.detail = 0.1;
  const SolidResult r = build(in);
  expect_closed(r.mesh);
  EXPECT_EQ(r.removed_pieces, 1u);
  // A solid cube grown by half a wall, rounded: no hollow left.
  const double g = 0.5, s = 6;
  const double expected = s * s * s + 6 * s * s * g + 12 * s * PI * g * g / 4 + 4 * PI * g * g * g / 3;
  EXPECT_NEAR(volume(r.mesh), expected, 0.01 * expected);
}

// The cleaning step keeps the piece of largest volume whichever way it is
// wound, and turns it outward: an inward-wound cube beside a small outward
// one, and an outward cube around a small inward void.
TEST(PrintableSolid, CleaningKeepsTheLargestPieceWoundOutward) {
  const struct {
    const char* what;
    bool main_inward;
    float other_at;  // the small cube's corner
    bool other_inward;
  } cases[] = {{"inward cube, outward island", true, 10, false},
               {"outward cube, inward void", false, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TriangleMesh m;
    add_cube_surface(m, 6, 0, c.main_inward);
    add_cube_surface(m, 2, c.other_at, c.other_inward);
    SolidResult r;
    printable_solid::keep_main_piece(m, r);
    EXPECT_EQ(r.removed_pieces, 1u);
    expect_closed(r.mesh);
    EXPECT_EQ(r.mesh.vertex_count(), 8u);
    EXPECT_NEAR(volume(r.mesh), 216, 1e-9);
  }
}

TEST(PrintableSolid, BoxAloneIsThePlate) {
  SolidInput in;
  in.has_box = true;
  in.box = {{-5, -5, -3}, {5, 5, 0}};
  in.wall = 1.2;
  in.detail = 0.2;
  const SolidResult r = build(in);
  expect_closed(r.mesh);
  EXPECT_NEAR(volume(r.mesh), 300, 3);
}

TEST(PrintableSolid, EstimateGrowsWithTheAreaAndTheFineness) {
  SolidInput small, large;
  add_square(small.surfaces, 0, 0, 0, 10);
  add_square(large.surfaces, 0, 0, 0, 20);
  EXPECT_NEAR(printable_solid::estimated_voxels(large), 4 * printable_solid::estimated_voxels(small),
              1);
  SolidInput fine = small;
  fine.detail = small.detail / 2;
  EXPECT_GT(printable_solid::estimated_voxels(fine), 4 * printable_solid::estimated_voxels(small));
  // A box counts by the area of its faces, as the same box's surface would.
  SolidInput box, faces;
  box.has_box = true;
  box.box = {{0, 0, 0}, {6, 6, 6}};
  add_cube_surface(faces.surfaces, 6);
  EXPECT_DOUBLE_EQ(printable_solid::estimated_voxels(box), printable_solid::estimated_voxels(faces));
}

}  // namespace
