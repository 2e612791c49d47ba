#include "export/print/distance_field.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/parallel.h"

namespace distance_field {

namespace {

struct Vec {
  double x, y, z;
};
inline Vec sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A triangle ready for distance queries. A point whose projection falls
// outside the triangle (or any point, for a triangle with no area) is
// measured to the nearest of the three edges, any other to the plane; both
// are computed and one is chosen, without branches, which would mispredict
// often where neighbouring voxels fall on both sides of an edge.
struct Triangle {
  Vec a, b, c, ba, cb, ac, normal, out_ab, out_bc, out_ca;
  double inv_ba, inv_cb, inv_ac, inv_normal;

  Triangle(const Vec& a_, const Vec& b_, const Vec& c_) : a(a_), b(b_), c(c_) {
    ba = sub(b, a);
    cb = sub(c, b);
    ac = sub(a, c);
    normal = cross(ba, ac);
    out_ab = cross(ba, normal);
    out_bc = cross(cb, normal);
    out_ca = cross(ac, normal);
    auto inverse = [](double x) { return x > 0 ? 1 / x : 0.0; };
    inv_ba = inverse(dot(ba, ba));
    inv_cb = inverse(dot(cb, cb));
    inv_ac = inverse(dot(ac, ac));
    inv_normal = inverse(dot(normal, normal));
  }

  double distance2(const Vec& p) const {
    double d2;
    distance2<1>(&p.x, &p.y, &p.z, &d2);
    return d2;
  }

  // Squared distances of n points (coordinates in x, y, z) into d2.
  template <int n>
  void distance2(const double* x, const double* y, const double* z, double* d2) const {
    for (int i = 0; i < n; ++i) {
      const double pa[3] = {x[i] - a.x, y[i] - a.y, z[i] - a.z};
      const double pb[3] = {x[i] - b.x, y[i] - b.y, z[i] - b.z};
      const double pc[3] = {x[i] - c.x, y[i] - c.y, z[i] - c.z};
      auto along = [](const Vec& u, const double* v) { return u.x * v[0] + u.y * v[1] + u.z * v[2]; };
      auto positive = [](double v) { return v > 0 ? 1.0 : 0.0; };
      const double inside = positive(along(out_ab, pa)) + positive(along(out_bc, pb)) +
                            positive(along(out_ca, pc));
      auto to_edge = [&](const Vec& e, const double* v, double inv) {
        const double t = std::clamp(along(e, v) * inv, 0.0, 1.0);
        const double dx = e.x * t - v[0], dy = e.y * t - v[1], dz = e.z * t - v[2];
        return dx * dx + dy * dy + dz * dz;
      };
      const double edges = std::min(std::min(to_edge(ba, pa, inv_ba), to_edge(cb, pb, inv_cb)),
                                    to_edge(ac, pc, inv_ac));
      const double h = along(normal, pa);
      const double plane = h * h * inv_normal;
      d2[i] = inside > 2.5 && inv_normal > 0 ? plane : edges;
    }
  }
};

// The share of the stage that binning takes, the rest is measuring.
constexpr double kBinningShare = 0.1;

int64_t floor_div(int64_t i, int64_t n) { return i >= 0 ? i / n : -((-i + n - 1) / n); }

struct BlockKey {
  int64_t x, y, z;
  bool operator==(const BlockKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct BlockKeyHash {
  size_t operator()(const BlockKey& k) const {
    uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return size_t(h);
  }
};

// The blocks the triangles' band reaches, and for each the triangles that
// may reach it.
struct Bins {
  std::vector<BlockKey> keys;
  std::vector<std::vector<uint32_t>> lists;
};

std::vector<Triangle> prepare_triangles(const Mesh& mesh) {
  std::vector<Triangle> triangles;
  triangles.reserve(mesh.triangle_count);
  auto vertex = [&](uint32_t i) {
    const float* p = mesh.positions + 3 * size_t(i);
    return Vec{p[0], p[1], p[2]};
  };
  for (size_t t = 0; t < mesh.triangle_count; ++t) {
    const uint32_t* v = mesh.triangles + 3 * t;
    triangles.emplace_back(vertex(v[0]), vertex(v[1]), vertex(v[2]));
  }
  return triangles;
}

// Binning: a triangle goes to every block whose voxels its band may reach
// (the block's centre within the band plus the block's half diagonal).
Bins bin_triangles(const std::vector<Triangle>& triangles, double voxel, double band,
                   jobs::StageProgress& stage) {
  Bins bins;
  std::unordered_map<BlockKey, uint32_t, BlockKeyHash> index;
  const double half_diagonal = 0.5 * (kBlockSide - 1) * std::sqrt(3.0) * voxel;
  const double reach2 = (band + half_diagonal) * (band + half_diagonal);
  for (uint32_t t = 0; t < triangles.size(); ++t) {
    if (t % 4096 == 0) stage.step(kBinningShare * t / triangles.size());
    const Triangle& tri = triangles[t];
    int64_t lo[3], hi[3];
    const double mins[3] = {std::min({tri.a.x, tri.b.x, tri.c.x}), std::min({tri.a.y, tri.b.y, tri.c.y}),
                            std::min({tri.a.z, tri.b.z, tri.c.z})};
    const double maxs[3] = {std::max({tri.a.x, tri.b.x, tri.c.x}), std::max({tri.a.y, tri.b.y, tri.c.y}),
                            std::max({tri.a.z, tri.b.z, tri.c.z})};
    for (int k = 0; k < 3; ++k) {
      lo[k] = floor_div(int64_t(std::ceil((mins[k] - band) / voxel)), kBlockSide);
      hi[k] = floor_div(int64_t(std::floor((maxs[k] + band) / voxel)), kBlockSide);
    }
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
      for (int64_t y = lo[1]; y <= hi[1]; ++y)
        for (int64_t z = lo[2]; z <= hi[2]; ++z) {
          const double centre = 0.5 * (kBlockSide - 1);
          const Vec c = {(double(x * kBlockSide) + centre) * voxel,
                         (double(y * kBlockSide) + centre) * voxel,
                         (double(z * kBlockSide) + centre) * voxel};
          if (tri.distance2(c) >= reach2) continue;
          const auto [it, added] = index.try_emplace(BlockKey{x, y, z}, uint32_t(bins.keys.size()));
          if (added) {
            bins.keys.push_back(it->first);
            bins.lists.emplace_back();
          }
          bins.lists[it->second].push_back(t);
        }
  }
  return bins;
}

// Each triangle's bounding sphere, for cheap lower bounds on its distance.
struct Spheres {
  std::vector<Vec> centres;
  std::vector<double> radii;

  explicit Spheres(const std::vector<Triangle>& triangles)
      : centres(triangles.size()), radii(triangles.size()) {
    for (size_t t = 0; t < triangles.size(); ++t) {
      const Triangle& tri = triangles[t];
      const Vec c = {(tri.a.x + tri.b.x + tri.c.x) / 3, (tri.a.y + tri.b.y + tri.c.y) / 3,
                     (tri.a.z + tri.b.z + tri.c.z) / 3};
      auto far = [&](const Vec& q) { const Vec d = sub(q, c); return dot(d, d); };
      centres[t] = c;
      radii[t] = std::sqrt(std::max({far(tri.a), far(tri.b), far(tri.c)}));
    }
  }
  // How near triangle t may come to a span with this centre and half diagonal.
  double gap(uint32_t t, const Vec& c, double half) const {
    const Vec d = sub(centres[t], c);
    return std::sqrt(dot(d, d)) - radii[t] - half;
  }
};

// Measuring one block: for each quarter of it (4 × 4 × 4 voxels) the
// block's triangles that may come within the band are sorted by how near
// they may come; each cell of 2 × 2 × 2 voxels in the quarter measures them
// in that order, stops at the first one that cannot come nearer than the
// cell's farthest voxel already is, and skips on the way those whose sphere
// stays too far from the cell. Where triangles are small against the band,
// most are passed over by these bounds and only the few near each cell are
// measured exactly.
class BlockMeasure {
 public:
  BlockMeasure(const std::vector<Triangle>& triangles, const Spheres& spheres, double voxel,
               double band)
      : triangles_(triangles), spheres_(spheres), voxel_(voxel), band_(band), band2_(band * band) {}

  // Fills `block` (its origin set); false when no voxel is in the band.
  bool measure(const std::vector<uint32_t>& list, Block& block) {
    bool any = false;
    for (int qx = 0; qx < kBlockSide; qx += kQuarter)
      for (int qy = 0; qy < kBlockSide; qy += kQuarter)
        for (int qz = 0; qz < kBlockSide; qz += kQuarter) {
          const Vec qc = centre(block, qx, qy, qz, kQuarter);
          order_.clear();
          for (uint32_t t : list) {
            const double g = std::max(0.0, spheres_.gap(t, qc, quarter_half_diagonal()));
            if (g < band_) order_.emplace_back(g, t);
          }
          std::sort(order_.begin(), order_.end());
          for (int cx = qx; cx < qx + kQuarter; cx += kCell)
            for (int cy = qy; cy < qy + kQuarter; cy += kCell)
              for (int cz = qz; cz < qz + kQuarter; cz += kCell) any |= measure_cell(block, cx, cy, cz);
        }
    return any;
  }

 private:
  static constexpr int kQuarter = kBlockSide / 2, kCell = 2, kCellVoxels = kCell * kCell * kCell;

  double quarter_half_diagonal() const { return 0.5 * (kQuarter - 1) * std::sqrt(3.0) * voxel_; }
  double cell_half_diagonal() const { return 0.5 * (kCell - 1) * std::sqrt(3.0) * voxel_; }

  // The centre of the span of `side` voxels from voxel (x, y, z) on.
  Vec centre(const Block& block, int x, int y, int z, int side) const {
    const double mid = 0.5 * (side - 1);
    return Vec{(block.origin[0] + x + mid) * voxel_, (block.origin[1] + y + mid) * voxel_,
               (block.origin[2] + z + mid) * voxel_};
  }

  // The cell from voxel (cx, cy, cz) against the quarter's ordered triangles.
  bool measure_cell(Block& block, int cx, int cy, int cz) const {
    const Vec cc = centre(block, cx, cy, cz, kCell);
    double px[kCellVoxels], py[kCellVoxels], pz[kCellVoxels];
    {
      int i = 0;
      for (int x = cx; x < cx + kCell; ++x)
        for (int y = cy; y < cy + kCell; ++y)
          for (int z = cz; z < cz + kCell; ++z, ++i) {
            const Vec p = centre(block, x, y, z, 1);
            px[i] = p.x, py[i] = p.y, pz[i] = p.z;
          }
    }
    double nearest[kCellVoxels];
    std::fill(std::begin(nearest), std::end(nearest), band2_);
    double worst = band2_;
    for (const auto& [bound, t] : order_) {
      if (bound * bound >= worst) break;
      const double g = spheres_.gap(t, cc, cell_half_diagonal());
      if (g > 0 && g * g >= worst) continue;
      double d2[kCellVoxels];
      triangles_[t].distance2<kCellVoxels>(px, py, pz, d2);
      worst = 0;
      for (int i = 0; i < kCellVoxels; ++i) {
        nearest[i] = std::min(nearest[i], d2[i]);
        worst = std::max(worst, nearest[i]);
      }
    }
    bool any = false;
    int i = 0;
    for (int x = cx; x < cx + kCell; ++x)
      for (int y = cy; y < cy + kCell; ++y)
        for (int z = cz; z < cz + kCell; ++z, ++i) {
          const int v = (x * kBlockSide + y) * kBlockSide + z;
          block.in_band[v] = nearest[i] < band2_;
          block.value[v] = block.in_band[v] ? float(std::sqrt(nearest[i])) : float(band_);
          any |= block.in_band[v];
        }
    return any;
  }

  const std::vector<Triangle>& triangles_;
  const Spheres& spheres_;
  const double voxel_, band_, band2_;
  std::vector<std::pair<double, uint32_t>> order_;  // the quarter's triangles, nearest first
};

}  // namespace

size_t unsigned_distance(const Mesh& mesh, double voxel, double band,
                         const std::function<void(const Block& block)>& take,
                         jobs::StageProgress& stage) {
  const std::vector<Triangle> triangles = prepare_triangles(mesh);
  const Bins bins = bin_triangles(triangles, voxel, band, stage);
  const Spheres spheres(triangles);
  // The blocks, a few at a time, on every core; a cancel is seen between
  // blocks, and what `take` throws (out of memory, say) ends the loop and
  // is thrown again here.
  std::atomic<size_t> passed{0}, finished{0};
  const size_t blocks = bins.keys.size();
  parallel::parallel_for(0, blocks, 8, [&](size_t first, size_t last) {
    BlockMeasure measure(triangles, spheres, voxel, band);
    Block block;
    for (size_t b = first; b < last; ++b) {
      stage.check();
      const BlockKey& key = bins.keys[b];
      block.origin[0] = int32_t(key.x * kBlockSide);
      block.origin[1] = int32_t(key.y * kBlockSide);
      block.origin[2] = int32_t(key.z * kBlockSide);
      if (measure.measure(bins.lists[b], block)) {
        take(block);
        passed.fetch_add(1);
      }
    }
    const size_t done = finished.fetch_add(last - first) + (last - first);
    stage.advance(kBinningShare + (1 - kBinningShare) * double(done) / double(blocks));
  });
  stage.advance(1);
  return passed.load();
}

size_t unsigned_distance(const Mesh& mesh, double voxel, double band,
                         const std::function<void(const Block& block)>& take) {
  jobs::StageProgress quiet;
  return unsigned_distance(mesh, voxel, band, take, quiet);
}

}  // namespace distance_field
