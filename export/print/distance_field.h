// The unsigned distance from voxel centres to a set of triangles, exact, in
// a narrow band. Voxel (i, j, k) has its centre at (i, j, k) × voxel size;
// voxels are grouped in blocks of 8 × 8 × 8 whose origins are multiples of
// 8. Triangles are binned into the blocks their band reaches, then each
// block measures its voxels against its own triangles, nearest first,
// passing over those that bounding spheres show cannot be nearer; the
// blocks are shared among threads. Exact, so no voxel inherits a neighbour's nearest
// triangle when another one is closer (which a front grown voxel by voxel
// can miss where many sheets come close).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/job.h"

namespace distance_field {

inline constexpr int kBlockSide = 8;
inline constexpr int kBlockVoxels = kBlockSide * kBlockSide * kBlockSide;

// One block: voxel (x, y, z) of the block sits at value[x * 64 + y * 8 + z]
// (x, y, z from 0 to 7 counted from `origin`). Voxels at `band` or farther
// hold `band` and are not in the band.
struct Block {
  int32_t origin[3];
  float value[kBlockVoxels];
  bool in_band[kBlockVoxels];
};

struct Mesh {
  const float* positions = nullptr;   // x, y, z per vertex
  size_t vertex_count = 0;
  const uint32_t* triangles = nullptr;  // three vertex indices per triangle
  size_t triangle_count = 0;
};

// Calls `take(block)` once for every block with at least one voxel in the
// band, from several threads at once (`take` must be safe to call so), and
// returns how many blocks it passed. `band` is in the units of the positions.
// `stage` hears how far it is and is checked for a cancel between blocks
// (a cancel throws jobs::Cancelled); what `take` throws is thrown again
// here once the other threads have stopped.
size_t unsigned_distance(const Mesh& mesh, double voxel, double band,
                         const std::function<void(const Block& block)>& take,
                         jobs::StageProgress& stage);
// The same, never cancelled.
size_t unsigned_distance(const Mesh& mesh, double voxel, double band,
                         const std::function<void(const Block& block)>& take);

}  // namespace distance_field
