// The printable solid: every point within half a wall of a set of surfaces,
// as a closed triangle mesh. The surfaces are zero-thickness triangle sets
// (a shell's outer and inner sheets, whose whorls pass through each other);
// their unsigned distance field in a narrow band, meshed at half the wall,
// gives one body of the requested thickness with a rounded lip, and fuses
// whatever overlaps. An optional box (the gallery's base plate) is united
// with it. Only this library uses OpenVDB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/job.h"

namespace printable_solid {

// Triangles over shared vertices: vertex i is positions[3i..3i+2], triangle
// j is triangles[3j..3j+2].
struct TriangleMesh {
  std::vector<float> positions;
  std::vector<uint32_t> triangles;

  size_t vertex_count() const { return positions.size() / 3; }
  size_t triangle_count() const { return triangles.size() / 3; }
};

struct Box {
  float min[3], max[3];
};

struct SolidInput {
  TriangleMesh surfaces;   // in millimetres
  bool has_box = false;    // unite `box` with the thickened surfaces
  Box box{};
  double wall = 1.2;       // thickness of the solid around the surfaces, mm
  double detail = 0.1;     // voxel size, mm
  bool simplify = true;    // false: two triangles for every voxel face the surface crosses
};

struct SolidResult {
  TriangleMesh mesh;          // closed, outward facing, millimetres
  size_t removed_pieces = 0;  // islands and closed voids dropped beside the main body
  bool cancelled = false;     // the build stopped on a cancel (no mesh)
};

// Builds the solid. Its stages, "distance field", "meshing", "simplifying"
// and "cleaning", report to `control` as fractions from 0 to `end` (a job
// with more to do after it passes less than 1), and each stage looks for a
// cancel at least every few hundred milliseconds, the mesher excepted
// (OpenVDB's, before and after it). False with `error` set on a cancel
// (result.cancelled), when OpenVDB fails (out of memory among others) or
// when the iso-surface is empty.
bool build_solid(const SolidInput& input, SolidResult& result, std::string& error,
                 const jobs::Control& control = {}, double end = 1);

// build_solid's last step alone, for any closed mesh: of its connected
// pieces only the one enclosing the largest volume is kept, wound outward
// (positive volume) whichever way it came; the others are counted in
// `removed_pieces`. `result` must not hold `mesh`.
void keep_main_piece(const TriangleMesh& mesh, SolidResult& result);

// The number of voxels the distance field will hold, from the surfaces' area
// (an upper bound: overlapping sheets share voxels) and the box's faces.
double estimated_voxels(const SolidInput& input);

// What a build will hold, from the input alone.
struct SizeEstimate {
  double input_triangles = 0;
  double voxels = 0;      // estimated_voxels
  double points = 0;      // the mesher's vertices (the simplifier's input)
  double peak_bytes = 0;  // the most memory any stage holds at once
  // Each stage's own peak, for reports and tests.
  double field_bytes = 0, meshing_bytes = 0, simplifying_bytes = 0, cleaning_bytes = 0;
};
SizeEstimate estimate_size(const SolidInput& input);

}  // namespace printable_solid
