#include "export/print/simplify.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/parallel.h"

namespace mesh_simplify {

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
};
Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The sum of squared distances to a set of planes, as a symmetric 4x4
// matrix's upper half.
struct Quadric {
  double a2 = 0, ab = 0, ac = 0, ad = 0, b2 = 0, bc = 0, bd = 0, c2 = 0, cd = 0, d2 = 0;

  void add_plane(const Vec& n, double d) {
    a2 += n.x * n.x, ab += n.x * n.y, ac += n.x * n.z, ad += n.x * d;
    b2 += n.y * n.y, bc += n.y * n.z, bd += n.y * d;
    c2 += n.z * n.z, cd += n.z * d, d2 += d * d;
  }
  Quadric operator+(const Quadric& o) const {
    Quadric s;
    s.a2 = a2 + o.a2, s.ab = ab + o.ab, s.ac = ac + o.ac, s.ad = ad + o.ad;
    s.b2 = b2 + o.b2, s.bc = bc + o.bc, s.bd = bd + o.bd;
    s.c2 = c2 + o.c2, s.cd = cd + o.cd, s.d2 = d2 + o.d2;
    return s;
  }
  double at(const Vec& p) const {
    return a2 * p.x * p.x + b2 * p.y * p.y + c2 * p.z * p.z +
           2 * (ab * p.x * p.y + ac * p.x * p.z + bc * p.y * p.z) +
           2 * (ad * p.x + bd * p.y + cd * p.z) + d2;
  }
};

// The most edges a vertex may gather: long thin fans fold easily.
constexpr size_t kMaxValence = 12;
// The mesh is cut into this many slabs along its longest side, whose
// insides are simplified side by side; the thin layers between them
// follow, one after another. The result does not depend on how many
// threads share the slabs.
constexpr int kSlabs = 8;
// Rounds stop when one removes fewer than this share of the triangles.
constexpr size_t kLeastGainPerRound = 50;  // 2 %
// A cancel is looked for every this many vertices visited, and the stage's
// progress begins with this share for the set-up.
constexpr size_t kVisitsBetweenChecks = 4096;
constexpr double kSetUpShare = 0.1;

// Each vertex's triangles, all in one array sized exactly (compressed rows:
// vertex v's triangles are slots first[v] to first[v] + count[v]), rebuilt
// from the living triangles at the start of every round. Within a round a
// vertex receives at most one collapse: the vertex moved onto it lends it
// its own row (its donor) instead of copying the triangles over, so no row
// ever needs room beyond its own.
class Fans {
 public:
  static constexpr uint32_t kNone = UINT32_MAX, kLent = UINT32_MAX - 1;

  // A vertex's triangles: its own row, then its donor's.
  class Range {
   public:
    class Iterator {
     public:
      Iterator(const uint32_t* at, const uint32_t* end, const uint32_t* next, const uint32_t* next_end)
          : at_(at), end_(end), next_(next), next_end_(next_end) {
        skip();
      }
      uint32_t operator*() const { return *at_; }
      Iterator& operator++() {
        ++at_;
        skip();
        return *this;
      }
      bool operator!=(const Iterator& o) const { return at_ != o.at_; }

     private:
      // On to the donor's row at the end of the own one; past both, null
      // (rows may touch in memory, so an address cannot mark the end).
      void skip() {
        if (at_ == end_ && next_ != next_end_) {
          at_ = next_, end_ = next_end_;
          next_ = next_end_;
        }
        if (at_ == end_) at_ = nullptr;
      }
      const uint32_t *at_, *end_, *next_, *next_end_;
    };
    Iterator begin() const { return Iterator(b_, e_, db_, de_); }
    Iterator end() const { return Iterator(nullptr, nullptr, nullptr, nullptr); }
    const uint32_t *b_, *e_, *db_, *de_;
  };

  // The rows of the living triangles (dead[t] == 0).
  void build(size_t vertices, const std::vector<uint32_t>& triangles, const std::vector<char>& dead) {
    count_.assign(vertices, 0);
    donor_.assign(vertices, kNone);
    for (size_t t = 0; t < dead.size(); ++t)
      if (!dead[t])
        for (int k = 0; k < 3; ++k) ++count_[triangles[3 * t + k]];
    first_.resize(vertices + 1);
    first_[0] = 0;
    for (size_t v = 0; v < vertices; ++v) first_[v + 1] = first_[v] + count_[v];
    slots_.resize(first_[vertices]);
    slots_.shrink_to_fit();
    std::fill(count_.begin(), count_.end(), 0);
    for (size_t t = 0; t < dead.size(); ++t)
      if (!dead[t])
        for (int k = 0; k < 3; ++k) {
          const uint32_t v = triangles[3 * t + k];
          slots_[first_[v] + count_[v]++] = uint32_t(t);
        }
  }
  Range operator[](uint32_t v) const {
    if (donor_[v] == kLent) return {nullptr, nullptr, nullptr, nullptr};
    const uint32_t* b = slots_.data() + first_[v];
    const uint32_t d = donor_[v];
    if (d == kNone) return {b, b + count_[v], nullptr, nullptr};
    const uint32_t* db = slots_.data() + first_[d];
    return {b, b + count_[v], db, db + count_[d]};
  }
  size_t size(uint32_t v) const {
    if (donor_[v] == kLent) return 0;
    return count_[v] + (donor_[v] == kNone ? 0 : count_[donor_[v]]);
  }
  bool empty(uint32_t v) const { return size(v) == 0; }
  // Takes triangle t out of v's triangles (its own row or its donor's).
  void erase(uint32_t v, uint32_t t) {
    if (erase_in_row(v, t)) return;
    if (donor_[v] < kLent) erase_in_row(donor_[v], t);
  }
  // a's triangles become b's (b has no donor yet; a none either).
  void lend(uint32_t a, uint32_t b) {
    donor_[b] = a;
    donor_[a] = kLent;
  }

 private:
  bool erase_in_row(uint32_t v, uint32_t t) {
    uint32_t* b = slots_.data() + first_[v];
    uint32_t* e = b + count_[v];
    uint32_t* at = std::find(b, e, t);
    if (at == e) return false;
    *at = e[-1];
    --count_[v];
    return true;
  }

  std::vector<uint32_t> first_;
  std::vector<uint16_t> count_;
  std::vector<uint32_t> donor_;
  std::vector<uint32_t> slots_;
};

// Scratch lists of one worker.
struct Scratch {
  std::vector<uint32_t> neighbours_a, neighbours_b;
  std::vector<std::pair<double, uint32_t>> options;
};

class Simplifier {
 public:
  Simplifier(const float* positions, size_t n, std::vector<uint32_t>& triangles,
             double max_error, jobs::StageProgress& stage)
      : positions_(positions), t_(triangles), limit_(max_error * max_error), stage_(stage) {
    dead_.assign(t_.size() / 3, 0);
    around_.build(n, t_, dead_);
    q_.resize(n);
    own_.resize(n);
    // Each vertex's quadric: the planes of its triangles.
    parallel::parallel_for(0, n, 4096, [&](size_t begin, size_t end) {
      stage_.check();
      for (uint32_t v = uint32_t(begin); v < end; ++v) {
        for (uint32_t t : around_[v]) {
          const Vec m = normal(t);
          const double l = std::sqrt(dot(m, m));
          if (l == 0) continue;
          const Vec u{m.x / l, m.y / l, m.z / l};
          q_[v].add_plane(u, -dot(u, p(t_[3 * t])));
        }
        own_[v] = q_[v].at(p(v));
      }
    });
    // Slabs of equal vertex counts along the longest side.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t v = 0; v < n; ++v)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], double(positions_[3 * v + a]));
        hi[a] = std::max(hi[a], double(positions_[3 * v + a]));
      }
    axis_ = 0;
    for (int a = 1; a < 3; ++a)
      if (hi[a] - lo[a] > hi[axis_] - lo[axis_]) axis_ = a;
    std::vector<float> along(n);
    for (size_t v = 0; v < n; ++v) along[v] = positions_[3 * v + axis_];
    for (int k = 1; k < kSlabs && n; ++k) {
      std::nth_element(along.begin(), along.begin() + n * k / kSlabs, along.end());
      cuts_.push_back(along[n * k / kSlabs]);
    }
    std::sort(cuts_.begin(), cuts_.end());
    along = {};
    slab_of_.resize(n);
    near_.resize(n);
    for (uint32_t v = 0; v < n; ++v) {
      const float x = positions_[3 * v + axis_];
      slab_of_[v] = uint8_t(std::upper_bound(cuts_.begin(), cuts_.end(), x) - cuts_.begin());
    }
  }

  // Rounds of collapses: in each, every vertex in turn moves onto the
  // cheapest neighbour that stays within the limit and passes the checks. A
  // vertex moves or receives at most once a round, so no fan grows out of
  // one vertex in a single sweep. Rounds repeat until one gains little.
  size_t run() {
    size_t left = dead_.size();
    touched_.assign(q_.size(), 0);
    cheapest_.assign(q_.size(), 0);
    // Progress: the set-up's share, then each round half of what is left
    // (how many rounds there will be is not known in advance).
    double round_from = kSetUpShare, round_share = (1 - kSetUpShare) / 2;
    stage_.step(round_from);
    for (bool first = true;; first = false) {
      if (!first) around_.build(q_.size(), t_, dead_);
      std::fill(touched_.begin(), touched_.end(), 0);
      mark_near_cuts();
      std::atomic<size_t> done{0}, slabs_done{0};
      const double from = round_from, share = round_share;
      parallel::parallel_for(0, kSlabs, 1, [&](size_t first_slab, size_t end) {
        Scratch scratch;
        size_t here = 0;
        for (size_t s = first_slab; s < end; ++s) {
          // The slab's vertices in their order.
          for (uint32_t v = 0; v < slab_of_.size(); ++v) {
            if (v % kVisitsBetweenChecks == 0) stage_.check();
            if (slab_of_[v] == s && !near_[v]) here += visit(v, scratch);
          }
          stage_.advance(from + share * double(slabs_done.fetch_add(1) + 1) / (kSlabs + 1));
        }
        done += here;
      });
      // The layers along the cuts, in one sweep.
      Scratch scratch;
      for (size_t i = 0; i < near_list_.size(); ++i) {
        if (i % kVisitsBetweenChecks == 0) stage_.check();
        done += visit(near_list_[i], scratch);
      }
      round_from += round_share;
      round_share /= 2;
      stage_.step(round_from);
      left -= 2 * done;
      if (done * kLeastGainPerRound < left) break;
    }
    // Compact: the living triangles, in their order.
    size_t out = 0;
    for (size_t t = 0; t < dead_.size(); ++t) {
      if (dead_[t]) continue;
      for (int k = 0; k < 3; ++k) t_[out++] = t_[3 * t + k];
    }
    t_.resize(out);
    return left;
  }

 private:
  Vec p(uint32_t v) const {
    return {positions_[3 * size_t(v)], positions_[3 * size_t(v) + 1],
            positions_[3 * size_t(v) + 2]};
  }
  Vec normal(uint32_t t) const {
    const Vec a = p(t_[3 * t]);
    return cross(p(t_[3 * t + 1]) - a, p(t_[3 * t + 2]) - a);
  }

  // Marks the vertices within three edges of a triangle whose corners lie
  // in different slabs, and lists them. A collapse away from them reads and
  // writes only triangles whose corners all lie in its own slab: one edge
  // around the vertex it moves, two around the one it moves to.
  void mark_near_cuts() {
    for (uint32_t v : near_list_) near_[v] = 0;
    near_list_.clear();
    auto mark = [&](uint32_t v) {
      if (near_[v]) return;
      near_[v] = 1;
      near_list_.push_back(v);
    };
    for (size_t t = 0; t < dead_.size(); ++t) {
      if (dead_[t]) continue;
      const uint32_t* tri = &t_[3 * t];
      if (slab_of_[tri[0]] != slab_of_[tri[1]] || slab_of_[tri[1]] != slab_of_[tri[2]])
        for (int k = 0; k < 3; ++k) mark(tri[k]);
    }
    // Two rings more, through the triangles around each marked vertex.
    size_t from = 0;
    for (int ring = 0; ring < 2; ++ring) {
      const size_t to = near_list_.size();
      for (size_t i = from; i < to; ++i)
        for (uint32_t t : around_[near_list_[i]])
          for (int k = 0; k < 3; ++k) mark(t_[3 * t + k]);
      from = to;
    }
    // Swept in the vertices' order, whatever the order of the fans.
    std::sort(near_list_.begin(), near_list_.end());
  }

  // Tries vertex v's collapses within the limit, cheapest first; 1 when
  // one was made.
  int visit(uint32_t v, Scratch& s) {
    if (touched_[v] || around_.empty(v) || cheapest_[v] > limit_) return 0;
    neighbours(v, s.neighbours_a);
    s.options.clear();
    double cheapest = HUGE_VAL;
    for (uint32_t w : s.neighbours_a) {
      if (touched_[w]) {
        cheapest = 0;  // not looked at: look again next round
        continue;
      }
      const double cost = q_[v].at(p(w)) + own_[w];
      cheapest = std::min(cheapest, cost);
      if (cost <= limit_) s.options.push_back({cost, w});
    }
    // Costs only grow until a neighbour changes, which resets this.
    cheapest_[v] = float(cheapest);
    std::sort(s.options.begin(), s.options.end());
    for (const auto& option : s.options)
      if (collapse(v, option.second, s)) {
        touched_[v] = touched_[option.second] = 1;
        return 1;
      }
    return 0;
  }

  // The vertices joined to v by an edge: in a closed, consistently wound
  // mesh each comes once as the corner after v in one of v's triangles.
  void neighbours(uint32_t v, std::vector<uint32_t>& out) const {
    out.clear();
    for (uint32_t t : around_[v]) {
      const uint32_t* tri = &t_[3 * t];
      const uint32_t w = tri[0] == v ? tri[1] : tri[1] == v ? tri[2] : tri[0];
      if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
    }
  }

  static bool has(const uint32_t* tri, uint32_t v) {
    return tri[0] == v || tri[1] == v || tri[2] == v;
  }

  bool collapse(uint32_t a, uint32_t b, Scratch& s) {
    // The two triangles on edge (a, b), and their corners across it.
    uint32_t shared[2], across[2];
    int count = 0;
    for (uint32_t t : around_[a]) {
      const uint32_t* tri = &t_[3 * t];
      if (!has(tri, b)) continue;
      if (count == 2) return false;  // an edge of more than two triangles
      shared[count] = t;
      across[count] = tri[0] != a && tri[0] != b ? tri[0] : tri[1] != a && tri[1] != b ? tri[1] : tri[2];
      ++count;
    }
    if (count != 2 || across[0] == across[1]) return false;
    // A corner across with three triangles only would keep two of them,
    // back to back: the closed surface around it would flatten to nothing.
    if (around_.size(across[0]) <= 3 || around_.size(across[1]) <= 3) return false;

    // The link condition: a and b share no neighbour but the two across,
    // or the collapse would pinch the surface. (a's neighbours are in
    // s.neighbours_a already, from the visit.)
    neighbours(b, s.neighbours_b);
    int common = 0;
    for (uint32_t w : s.neighbours_a)
      if (std::find(s.neighbours_b.begin(), s.neighbours_b.end(), w) != s.neighbours_b.end()) ++common;
    if (common != 2) return false;
    if (s.neighbours_a.size() + s.neighbours_b.size() - 4 > kMaxValence) return false;

    // The triangles that keep a corner at a, moved to b: none may turn
    // over, turn more than 60 degrees or lose its area.
    const Vec to = p(b);
    for (uint32_t t : around_[a]) {
      if (t == shared[0] || t == shared[1]) continue;
      const Vec before = normal(t);
      Vec corners[3];
      for (int k = 0; k < 3; ++k) corners[k] = t_[3 * t + k] == a ? to : p(t_[3 * t + k]);
      const Vec after = cross(corners[1] - corners[0], corners[2] - corners[0]);
      const double la = dot(after, after), lb = dot(before, before);
      if (la <= 1e-24 || dot(after, before) < 0.5 * std::sqrt(la * lb)) return false;
    }

    for (int k = 0; k < 2; ++k) {
      dead_[shared[k]] = 1;
      around_.erase(a, shared[k]);
      around_.erase(b, shared[k]);
      around_.erase(across[k], shared[k]);
    }
    for (uint32_t t : around_[a])
      for (int k = 0; k < 3; ++k)
        if (t_[3 * t + k] == a) t_[3 * t + k] = b;
    around_.lend(a, b);
    q_[b] = q_[a] + q_[b];
    own_[b] = q_[b].at(to);
    // b's collapses, and its neighbours' collapses onto it, cost anew.
    cheapest_[b] = 0;
    neighbours(b, s.neighbours_b);
    for (uint32_t w : s.neighbours_b) cheapest_[w] = 0;
    return true;
  }

  const float* positions_;
  std::vector<uint32_t>& t_;
  const double limit_;
  jobs::StageProgress& stage_;
  Fans around_;
  std::vector<Quadric> q_;
  std::vector<double> own_;  // each vertex's quadric at its own position
  std::vector<char> dead_, touched_;
  // The cheapest collapse a vertex offered when last visited, 0 when not
  // known: a vertex whose cheapest is over the limit is passed over.
  std::vector<float> cheapest_;
  int axis_ = 0;
  std::vector<float> cuts_;
  std::vector<uint8_t> slab_of_;
  std::vector<char> near_;
  std::vector<uint32_t> near_list_;
};

}  // namespace

size_t simplify(const float* positions, size_t vertex_count, std::vector<uint32_t>& triangles,
                double max_error, jobs::StageProgress& stage) {
  Simplifier s(positions, vertex_count, triangles, max_error, stage);
  const size_t left = s.run();
  stage.advance(1);
  return left;
}

size_t simplify(const float* positions, size_t vertex_count, std::vector<uint32_t>& triangles,
                double max_error) {
  jobs::StageProgress quiet;
  return simplify(positions, vertex_count, triangles, max_error, quiet);
}

}  // namespace mesh_simplify
