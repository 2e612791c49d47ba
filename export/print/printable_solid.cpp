// The solid is built in three steps:
//  1. The surfaces' unsigned distance in a narrow band just wider than half
//     the wall, exact at every voxel (distance_field). The base plate's box
//     joins it with its own exact signed distance raised by half the wall,
//     wherever that is the smaller value.
//  2. The iso-surface at half the wall, one quad per voxel face, each split
//     along the diagonal that keeps it flattest; then simplified
//     (mesh_simplify): flat stretches of wall get few, large triangles,
//     curved ones keep the voxel's detail, and no triangle turns over or
//     strays more than a quarter voxel from the surface.
//  3. Cleaning: every connected piece but the one of largest volume
//     removed: tiny islands where sheets nearly touch, and the closed voids
//     that a wall folding onto itself leaves inside (their surfaces face
//     inward, so their volume counts negative).
#include "export/print/printable_solid.h"

#include "export/print/distance_field.h"
#include "export/print/simplify.h"

#include <openvdb/openvdb.h>
#include <openvdb/tools/VolumeToMesh.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <unordered_set>

namespace printable_solid {

namespace {

// How far, in voxels, simplified triangles may stray from the voxel
// surface: a quarter voxel, well inside the band the mesher itself keeps.
constexpr double kSimplifyVoxels = 0.25;

// Half-width of the narrow band in voxels: half the wall, and room on both
// sides of the iso-surface for the mesher's interpolation.
double band_voxels(const SolidInput& in) { return in.wall / (2 * in.detail) + 1.5; }

// The memory model, calibrated on the gallery's shells (bench/export/
// print_memory measures it against every job's peak). The mesher's
// vertices follow the solid's surface: per voxel face of the surfaces'
// union at a cell of two walls (both sides of the wall, more where the
// surface runs across the grid). Bytes held per input triangle while the
// field is measured (the triangle prepared for distances, its sphere, its
// places in the blocks' lists); then per mesher vertex: the field's
// blocks, OpenVDB's mesher, the mesh (its point and two triangles), the
// simplifier's state (quadric, fans, flags) and the cleaning's (pieces,
// volumes, renumbering, output).
constexpr double kUnionCellWalls = 2;
constexpr double kPointsPerFace = 2.3;
constexpr double kBytesPerInputTriangle = 350;
constexpr double kFieldBytesPerPoint = 42;
constexpr double kMesherBytesPerPoint = 105;
constexpr double kMeshBytesPerPoint = 40;
constexpr double kSimplifierBytesPerPoint = 140;
constexpr double kCleaningBytesPerPoint = 40;
constexpr double kFixedBytes = 10e6;  // TBB's threads, OpenVDB's set-up

double triangle_area(const float* a, const float* b, const float* c) {
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Returns the allocator's free pages to the system (glibc keeps them).
void release_free_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

uint32_t find_root(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

// Step 2's triangles from the mesher's quads.
std::vector<uint32_t> triangulate(const std::vector<openvdb::Vec3s>& points,
                                  const std::vector<openvdb::Vec4I>& quads) {
  std::vector<uint32_t> triangles;
  triangles.reserve(6 * quads.size());
  for (const openvdb::Vec4I& q : quads) {
    // A voxel face's quad is bent where the surface curves: of its two
    // diagonals, the one whose two triangles face most alike.
    const openvdb::Vec3d p[4] = {openvdb::Vec3d(points[q[0]]), openvdb::Vec3d(points[q[1]]),
                                 openvdb::Vec3d(points[q[2]]), openvdb::Vec3d(points[q[3]])};
    auto normal = [&](int a, int b, int c) { return (p[b] - p[a]).cross(p[c] - p[a]); };
    auto agreement = [](const openvdb::Vec3d& m, const openvdb::Vec3d& n) {
      const double l = m.length() * n.length();
      return l > 0 ? m.dot(n) / l : -1.0;
    };
    const double along02 = agreement(normal(0, 1, 2), normal(0, 2, 3));
    const double along13 = agreement(normal(0, 1, 3), normal(1, 2, 3));
    const bool use02 = along02 != along13 ? along02 > along13
                                          : (p[0] - p[2]).lengthSqr() <= (p[1] - p[3]).lengthSqr();
    if (use02)
      triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    else
      triangles.insert(triangles.end(), {q[0], q[1], q[3], q[1], q[2], q[3]});
  }
  return triangles;
}

// Step 3: the main piece alone, facing outward. `xyz` holds `vertex_count`
// points, three floats each. Three passes over the triangles, each checked
// for a cancel every million triangles.
void keep_main_piece(const float* xyz, size_t vertex_count, const std::vector<uint32_t>& triangles,
                     SolidResult& result, jobs::StageProgress& stage) {
  auto point = [xyz](uint32_t v) {
    return openvdb::Vec3d(xyz[3 * size_t(v)], xyz[3 * size_t(v) + 1], xyz[3 * size_t(v) + 2]);
  };
  auto step = [&](int pass, size_t i) {
    if (i % (3 << 20) == 0) stage.step((pass + double(i) / double(triangles.size())) / 3);
  };
  // Pieces: vertices joined by the triangles' edges.
  std::vector<uint32_t> parent(vertex_count);
  std::iota(parent.begin(), parent.end(), 0u);
  for (size_t i = 0; i < triangles.size(); i += 3) {
    step(0, i);
    const uint32_t a = find_root(parent, triangles[i]);
    for (int k = 1; k < 3; ++k) {
      const uint32_t b = find_root(parent, triangles[i + k]);
      if (a != b) parent[b] = a;
    }
  }
  // Each piece's signed volume (divergence theorem over its triangles).
  std::vector<double> volume(vertex_count, 0.0);
  std::vector<bool> is_piece(vertex_count, false);
  for (size_t i = 0; i < triangles.size(); i += 3) {
    step(1, i);
    const openvdb::Vec3d a = point(triangles[i]), b = point(triangles[i + 1]),
                         c = point(triangles[i + 2]);
    const uint32_t root = find_root(parent, triangles[i]);
    volume[root] += a.dot(b.cross(c)) / 6.0;
    is_piece[root] = true;
  }
  size_t pieces = 0;
  uint32_t main = 0;
  double main_volume = -1;
  for (uint32_t r = 0; r < vertex_count; ++r) {
    if (!is_piece[r]) continue;
    ++pieces;
    if (std::fabs(volume[r]) > main_volume) {
      main_volume = std::fabs(volume[r]);
      main = r;
    }
  }
  result.removed_pieces = pieces ? pieces - 1 : 0;
  const bool flip = pieces && volume[main] < 0;  // the mesher's winding, made outward

  // The main piece alone, its vertices renumbered in order of first use.
  std::vector<uint32_t> index(vertex_count, UINT32_MAX);
  TriangleMesh& mesh = result.mesh;
  mesh.positions.clear();
  mesh.triangles.clear();
  for (size_t i = 0; i < triangles.size(); i += 3) {
    step(2, i);
    if (find_root(parent, triangles[i]) != main) continue;
    uint32_t t[3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = triangles[i + k];
      if (index[v] == UINT32_MAX) {
        index[v] = uint32_t(mesh.vertex_count());
        mesh.positions.insert(mesh.positions.end(), xyz + 3 * size_t(v), xyz + 3 * size_t(v) + 3);
      }
      t[k] = index[v];
    }
    if (flip) std::swap(t[1], t[2]);
    mesh.triangles.insert(mesh.triangles.end(), t, t + 3);
  }
}

// Joins the box to the grid: its exact signed distance (negative inside),
// raised by half the wall, wherever that is smaller than the grid's value.
// Voxels deeper inside than the band become one inactive value, whole
// blocks of them a tile, the way a narrow-band level set keeps its inside.
void add_box(openvdb::FloatGrid& grid, const Box& box, double voxel, float half_wall,
             float outside) {
  using Leaf = openvdb::FloatTree::LeafNodeType;
  openvdb::FloatTree& tree = grid.tree();
  const float deep = half_wall - outside;
  const float on_face = std::nextafter(half_wall, -std::numeric_limits<float>::infinity());
  auto signed_distance = [&](const double p[3]) {
    double outer2 = 0, inner = -1e300;
    for (int k = 0; k < 3; ++k) {
      const double c = 0.5 * (box.min[k] + box.max[k]), h = 0.5 * (box.max[k] - box.min[k]);
      const double q = std::abs(p[k] - c) - h;
      if (q > 0) outer2 += q * q;
      inner = std::max(inner, q);
    }
    return std::sqrt(outer2) + std::min(inner, 0.0);
  };
  int lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] = int(std::floor(std::ceil((box.min[k] - outside) / voxel) / Leaf::DIM)) * int(Leaf::DIM);
    hi[k] = int(std::floor((box.max[k] + outside) / voxel));
  }
  for (int bx = lo[0]; bx <= hi[0]; bx += Leaf::DIM)
    for (int by = lo[1]; by <= hi[1]; by += Leaf::DIM)
      for (int bz = lo[2]; bz <= hi[2]; bz += Leaf::DIM) {
        float values[Leaf::SIZE];
        bool deep_at[Leaf::SIZE], near_at[Leaf::SIZE];
        bool all_deep = true, any_near = false;
        openvdb::Index i = 0;
        for (int x = 0; x < int(Leaf::DIM); ++x)
          for (int y = 0; y < int(Leaf::DIM); ++y)
            for (int z = 0; z < int(Leaf::DIM); ++z, ++i) {
              const double p[3] = {(bx + x) * voxel, (by + y) * voxel, (bz + z) * voxel};
              const double d = signed_distance(p);
              deep_at[i] = d <= -outside;
              values[i] = deep_at[i] ? deep : float(d) + half_wall;
              // The box is closed: a voxel on its face is inside, below
              // the iso-value, so the mesher keeps its edges sharp.
              if (d <= 0) values[i] = std::min(values[i], on_face);
              all_deep &= deep_at[i];
              near_at[i] = d < outside;
              any_near |= near_at[i];
            }
        if (!any_near) continue;
        const openvdb::Coord origin(bx, by, bz);
        Leaf* leaf = tree.probeLeaf(origin);
        if (all_deep && !leaf) {
          tree.addTile(1, origin, deep, false);
          continue;
        }
        if (!leaf) leaf = tree.touchLeaf(origin);
        // Inactive voxels of a leaf hold the background, farther than any
        // value set here.
        for (i = 0; i < Leaf::SIZE; ++i) {
          if (deep_at[i])
            leaf->setValueOff(i, deep);
          else if (near_at[i])
            leaf->setValueOn(i, std::min(values[i], leaf->getValue(i)));
        }
      }
}

}  // namespace

namespace {

// The surfaces' area in voxel faces (one side), the box's faces included.
double area_in_voxel_faces(const SolidInput& in) {
  const TriangleMesh& s = in.surfaces;
  double area = 0;
  for (size_t i = 0; i < s.triangles.size(); i += 3)
    area += triangle_area(&s.positions[3 * size_t(s.triangles[i])],
                          &s.positions[3 * size_t(s.triangles[i + 1])],
                          &s.positions[3 * size_t(s.triangles[i + 2])]);
  if (in.has_box) {
    const double dx = in.box.max[0] - in.box.min[0], dy = in.box.max[1] - in.box.min[1],
                 dz = in.box.max[2] - in.box.min[2];
    area += 2 * (dx * dy + dy * dz + dz * dx);
  }
  return area / (in.detail * in.detail);
}

// The area of the surfaces' union as the solid sees it: sheets closer than
// a cell's side count once. Points sampled over every triangle (at most
// half a cell apart) mark the cells of side `cell` they fall in; a surface
// crosses about as many cells per area at this side as at the voxel's, so
// the marked cells times a cell's face stand for the area in the mesher's
// terms.
double union_area(const SolidInput& in, double cell) {
  const TriangleMesh& s = in.surfaces;
  std::unordered_set<uint64_t> cells;
  auto mark = [&](const double p[3]) {
    uint64_t key = 0;
    for (int k = 0; k < 3; ++k)
      key = key << 21 | (uint64_t(int64_t(std::floor(p[k] / cell)) + (1 << 20)) & 0x1FFFFF);
    cells.insert(key);
  };
  for (size_t i = 0; i < s.triangles.size(); i += 3) {
    const float* c[3];
    for (int k = 0; k < 3; ++k) c[k] = &s.positions[3 * size_t(s.triangles[i + k])];
    double longest = 0;
    for (int k = 0; k < 3; ++k) {
      const float *a = c[k], *b = c[(k + 1) % 3];
      longest = std::max(longest, std::sqrt(double(a[0] - b[0]) * (a[0] - b[0]) +
                                            double(a[1] - b[1]) * (a[1] - b[1]) +
                                            double(a[2] - b[2]) * (a[2] - b[2])));
    }
    const int n = std::max(1, int(std::ceil(2 * longest / cell)));
    for (int u = 0; u <= n; ++u)
      for (int v = 0; u + v <= n; ++v) {
        const double a = double(u) / n, b = double(v) / n, w = 1 - a - b;
        const double p[3] = {a * c[0][0] + b * c[1][0] + w * c[2][0],
                             a * c[0][1] + b * c[1][1] + w * c[2][1],
                             a * c[0][2] + b * c[1][2] + w * c[2][2]};
        mark(p);
      }
  }
  return double(cells.size()) * cell * cell;
}

}  // namespace

double estimated_voxels(const SolidInput& in) {
  return area_in_voxel_faces(in) * 2 * band_voxels(in);
}

SizeEstimate estimate_size(const SolidInput& in) {
  SizeEstimate e;
  const double faces = area_in_voxel_faces(in);
  e.input_triangles = double(in.surfaces.triangle_count());
  e.voxels = faces * 2 * band_voxels(in);
  double box_area = 0;
  if (in.has_box) {
    const double dx = in.box.max[0] - in.box.min[0], dy = in.box.max[1] - in.box.min[1],
                 dz = in.box.max[2] - in.box.min[2];
    box_area = 2 * (dx * dy + dy * dz + dz * dx);
  }
  // The box's faces lie along the grid: a vertex per voxel face.
  e.points = (kPointsPerFace * union_area(in, kUnionCellWalls * in.wall) + box_area) /
             (in.detail * in.detail);
  e.field_bytes = e.input_triangles * kBytesPerInputTriangle + e.points * kFieldBytesPerPoint;
  e.meshing_bytes = e.points * (kFieldBytesPerPoint + kMesherBytesPerPoint);
  e.simplifying_bytes = in.simplify ? e.points * (kMeshBytesPerPoint + kSimplifierBytesPerPoint) : 0;
  e.cleaning_bytes = e.points * (kMeshBytesPerPoint + kCleaningBytesPerPoint);
  e.peak_bytes = kFixedBytes + std::max({e.field_bytes, e.meshing_bytes, e.simplifying_bytes,
                                         e.cleaning_bytes});
  return e;
}

void keep_main_piece(const TriangleMesh& mesh, SolidResult& result) {
  jobs::StageProgress quiet;
  keep_main_piece(mesh.positions.data(), mesh.vertex_count(), mesh.triangles, result, quiet);
}

bool build_solid(const SolidInput& in, SolidResult& result, std::string& error,
                 const jobs::Control& control, double end) {
  // The job's fractions each stage takes, from what each costs on the
  // gallery's shells.
  const double field_to = 0.35 * end, meshing_to = 0.45 * end, simplifying_to = 0.9 * end;
  try {
    openvdb::initialize();
    const openvdb::math::Transform::Ptr xform =
        openvdb::math::Transform::createLinearTransform(in.detail);
    const float half_wall = float(in.wall / 2);
    // The band's half-width in millimetres: voxels this far from every
    // surface or farther hold it and are outside the band.
    const float outside = float(band_voxels(in)) * float(in.detail);

    openvdb::FloatGrid::Ptr grid = openvdb::FloatGrid::create(outside);
    grid->setTransform(xform);
    {
      jobs::StageProgress stage(control, "distance field", 0, field_to);
      const TriangleMesh& s = in.surfaces;
      if (!s.triangles.empty()) {
        using Leaf = openvdb::FloatTree::LeafNodeType;
        std::mutex leaves_lock;
        std::vector<std::unique_ptr<Leaf>> leaves;
        distance_field::Mesh mesh;
        mesh.positions = s.positions.data();
        mesh.vertex_count = s.vertex_count();
        mesh.triangles = s.triangles.data();
        mesh.triangle_count = s.triangle_count();
        distance_field::unsigned_distance(
            mesh, in.detail, outside,
            [&](const distance_field::Block& block) {
              auto leaf = std::make_unique<Leaf>(
                  openvdb::Coord(block.origin[0], block.origin[1], block.origin[2]), outside, false);
              // The block's voxel order is the leaf's: x, then y, then z.
              for (openvdb::Index i = 0; i < Leaf::SIZE; ++i)
                if (block.in_band[i]) leaf->setValueOn(i, block.value[i]);
              const std::lock_guard<std::mutex> hold(leaves_lock);
              leaves.push_back(std::move(leaf));
            },
            stage);
        for (std::unique_ptr<Leaf>& leaf : leaves) grid->tree().addLeaf(leaf.release());
      }
      stage.check();
      if (in.has_box) add_box(*grid, in.box, in.detail, half_wall, outside);
    }

    std::vector<openvdb::Vec3s> points;
    std::vector<uint32_t> triangles;
    {
      // OpenVDB's mesher cannot be interrupted: a cancel is seen before and
      // after it.
      jobs::StageProgress stage(control, "meshing", field_to, meshing_to);
      stage.check();
      std::vector<openvdb::Vec4I> quads;
      openvdb::tools::volumeToMesh(*grid, points, quads, half_wall);
      grid.reset();
      stage.step(0.8);
      triangles = triangulate(points, quads);
    }
    // The field's many small blocks went back to the allocator; give their
    // pages back to the system before the simplifier takes its share.
    release_free_memory();
    static_assert(sizeof(openvdb::Vec3s) == 3 * sizeof(float), "points as packed floats");
    {
      jobs::StageProgress stage(control, "simplifying", meshing_to, simplifying_to);
      if (in.simplify && !points.empty())
        mesh_simplify::simplify(&points[0][0], points.size(), triangles,
                                kSimplifyVoxels * in.detail, stage);
    }
    {
      jobs::StageProgress stage(control, "cleaning", simplifying_to, end);
      keep_main_piece(points.empty() ? nullptr : &points[0][0], points.size(), triangles, result,
                      stage);
      stage.advance(1);
    }
  } catch (const jobs::Cancelled&) {
    result = SolidResult{};
    result.cancelled = true;
    error = "cancelled";
    return false;
  } catch (const std::bad_alloc&) {
    error = "out of memory while building the solid (use a larger --detail)";
    return false;
  } catch (const std::exception& e) {
    error = std::string("building the solid failed: ") + e.what();
    return false;
  }
  if (result.mesh.triangles.empty()) {
    error = "the solid came out empty";
    return false;
  }
  return true;
}

}  // namespace printable_solid
