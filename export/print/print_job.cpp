/*
 * Turns a gallery's draw list into the input for a printable solid, checks it, and runs the job
 * that builds and writes it. print_input places each draw's shell mesh, optionally lowers each
 * shell onto the floor, and turns +Y up into +Z up. It then finds by bisection the scale that
 * makes the solid's largest extent equal --height, and adds the plate as a box. PrintJob::plan
 * validates, builds and stores that input with its estimate in the job's members. PrintJob::run
 * refuses unless the last plan succeeded; it builds the solid, stands it on the bed and writes STL
 * or 3MF through a file batch.
 */
#include "export/print/print_job.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>


#include "base/atomic_file.h"
#include "export/print/solid_writers.h"
#include "shells/mesh_output.h"

namespace shell_export {

namespace {

using printable_solid::SolidInput;
using printable_solid::TriangleMesh;

// "%g" keeps six significant digits and drops trailing zeros, so 1.2 prints as "1.2" and 80 as
// "80".
std::string mm(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Bounds of a set of points, per axis.
struct Bounds {
  // Starting at the opposite extremes lets the first add() set both bounds; until then lo > hi,
  // which empty() reports.
  double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
  double hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  void add(const double p[3]) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  bool empty() const { return lo[0] > hi[0]; }
};

// One draw's surface in gallery units, placed as the program places it.
struct PlacedDraw {
  int shell = 0;  // the shell it belongs to (its outer and inner surfaces share one)
  std::vector<double> positions;
  std::vector<uint32_t> triangles;
};

// Each draw's mesh is built from its shape, its strips are turned into triangles, and its unit
// positions are scaled by shape.SIZE and moved by (x, y, z).
std::vector<PlacedDraw> placed_draws(const shell_file::DrawList& list) {
  std::vector<PlacedDraw> draws;
  for (size_t k = 0; k < list.draws.size(); ++k) {
    const shells::GalleryDraw& d = list.draws[k];
    shells::ShellMesh mesh;
    shells::build_shell_mesh(d.shape, mesh);
    PlacedDraw p;
    // A draw with no matching source entry counts as a shell of its own, keyed by its index.
    p.shell = k < list.sources.size() ? list.sources[k].shell : int(k);
    shells::append_strip_triangles(mesh, p.triangles);
    p.positions.resize(mesh.positions.size());
    const double t[3] = {d.x, d.y, d.z};
    // Positions are x, y, z triples, so i % 3 picks the axis: i = 4 is the second vertex's y,
    // moved by d.y.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
      p.positions[i] = t[i % 3] + double(d.shape.SIZE) * mesh.positions[i];
    draws.push_back(std::move(p));
  }
  return draws;
}

// The gallery's (x, y, z) with +Y up as the printer's (x, y, z) with +Z up:
// a quarter turn about X, so nothing is mirrored.
void to_printer_axes(const double* g, double* p) {
  // (x, y, z) becomes (x, −z, y), a rotation with determinant +1; for example, the gallery's (1,
  // 2, 3) becomes (1, −3, 2).
  p[0] = g[0];
  p[1] = -g[2];
  p[2] = g[1];
}

}  // namespace

bool check_print_options(const PrintOptions& o, std::string& error) {
  // isfinite comes first because NaN compares false with everything and would pass the range test.
  if (!std::isfinite(o.wall) || o.wall < kMinWall) {
    error = "--wall " + mm(o.wall) + " is thinner than " + mm(kMinWall) +
            " mm, which no printer keeps";
    return false;
  }
  if (!std::isfinite(o.detail) || o.detail <= 0) {
    error = "--detail needs a voxel size in mm above 0, not " + mm(o.detail);
    return false;
  }
  // A third of the wall is allowed as typed: 1.2 / 3 comes out a hair under 0.4.
  if (o.detail > o.wall / 3 * (1 + 1e-9)) {
    error = "--detail " + mm(o.detail) + " is coarser than a third of the wall (" +
            mm(o.wall / 3) + " mm), too coarse to keep the wall's thickness";
    return false;
  }
  // With the default wall of 1.2 mm, the height must be above 4.8 mm.
  if (!std::isfinite(o.height) || o.height <= 4 * o.wall) {
    error = "--height " + mm(o.height) + " leaves no room for the shell: it must be more than four walls (" +
            mm(4 * o.wall) + " mm)";
    return false;
  }
  return true;
}

SolidInput print_input(const shell_file::DrawList& list, bool plate, const PrintOptions& o) {
  std::vector<PlacedDraw> draws = placed_draws(list);
  if (plate) {
    // Each shell stands on the floor: its lowest point moved to the floor's
    // plane, so that its wall sinks half a wall into the plate and fuses.
    std::map<int, double> lowest;
    // Index 1 with a step of 3 walks the gallery's y, its up axis; emplace inserts a shell's first
    // y only once, then min keeps the lowest.
    for (const PlacedDraw& d : draws)
      for (size_t i = 1; i < d.positions.size(); i += 3) {
        auto it = lowest.emplace(d.shell, d.positions[i]).first;
        it->second = std::min(it->second, d.positions[i]);
      }
    // Every draw is shifted by its shell's lowest y, so a shell's inner and outer surfaces move
    // together and its bottom lands at y = 0.
    for (PlacedDraw& d : draws)
      for (size_t i = 1; i < d.positions.size(); i += 3) d.positions[i] -= lowest[d.shell];
  }

  SolidInput in;
  in.wall = o.wall;
  in.detail = o.detail;
  in.simplify = o.simplify;
  Bounds surface;
  std::vector<double> printer;
  for (const PlacedDraw& d : draws) {
    // The draws' vertices are concatenated, so each draw's triangle indices are offset by the
    // number of vertices already added.
    const uint32_t first = uint32_t(printer.size() / 3);
    for (size_t i = 0; i < d.positions.size(); i += 3) {
      double p[3];
      to_printer_axes(&d.positions[i], p);
      surface.add(p);
      printer.insert(printer.end(), p, p + 3);
    }
    for (uint32_t v : d.triangles) in.surfaces.triangles.push_back(first + v);
  }

  // The solid's extent at scale s: the surfaces' bounds grown by half the
  // wall, and the plate (the floor's square, in mm below z = 0). The largest
  // extent grows with s, so halving the interval finds the scale.
  const double half = o.wall / 2, floor_half = shells::kFloorHalf;
  // At scale 0 the extent is the wall alone, or at least the plate's thickness, which
  // check_print_options keeps below the height.
  auto extent = [&](double s) {
    double largest = 0;
    for (int a = 0; a < 3; ++a) {
      double lo = s * surface.lo[a] - half, hi = s * surface.hi[a] + half;
      if (plate) {
        lo = std::min(lo, a == 2 ? -kPlateThickness : -s * floor_half);
        hi = std::max(hi, a == 2 ? 0.0 : s * floor_half);
      }
      largest = std::max(largest, hi - lo);
    }
    return largest;
  };
  double lo = 0, hi = 1;
  while (extent(hi) < o.height) hi *= 2;
  // The loop keeps extent(lo) < height ≤ extent(hi); 100 halvings shrink an interval of, say, [2,
  // 4] below 2·2^−100, far finer than float.
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (extent(mid) < o.height ? lo : hi) = mid;
  }
  const double scale = (lo + hi) / 2;

  in.surfaces.positions.resize(printer.size());
  // Positions are scaled in double and rounded to float only once, at the end.
  for (size_t i = 0; i < printer.size(); ++i) in.surfaces.positions[i] = float(scale * printer[i]);
  if (plate) {
    // The plate's top is z = 0, the plane where each lowered shell's bottom now sits; it is as
    // thick as kPlateThickness and unscaled, while its square scales with the gallery.
    in.has_box = true;
    in.box = printable_solid::Box{
        {float(-scale * floor_half), float(-scale * floor_half), float(-kPlateThickness)},
        {float(scale * floor_half), float(scale * floor_half), 0.0f}};
  }
  return in;
}

// This is the input's own arrays plus the largest stage peak that printable_solid estimates.
double print_peak_bytes(const SolidInput& input) {
  // The job's own copy of the input, which it holds throughout, and every
  // stage's peak.
  const double held = double(input.surfaces.positions.size() * sizeof(float) +
                             input.surfaces.triangles.size() * sizeof(uint32_t));
  return held + printable_solid::estimate_size(input).peak_bytes;
}

bool check_print_size(const SolidInput& input, double max_memory, std::string& error) {
  const double bytes = print_peak_bytes(input);
  // A max_memory of zero or less means the limit is the memory available now.
  const bool available = max_memory <= 0;
  const double limit = available ? available_memory() : max_memory;
  // When /proc/meminfo cannot be read, available_memory gives 0, so the job is allowed.
  if (limit <= 0 || bytes <= limit) return true;  // unknown: not refused
  char text[300];
  // The need is rounded up and the limit rounded down: 1,500.2 MB against 1,499.9 MB prints 1501
  // and 1499.
  std::snprintf(text, sizeof text,
                "the job needs about %.0f MB, more than the %.0f MB %s: use a larger --detail "
                "or a smaller --height%s",
                std::ceil(bytes / 1e6), std::floor(limit / 1e6),
                available ? "available" : "allowed by --max-memory",
                available ? ", or allow more with --max-memory MB" : ", or raise --max-memory");
  error = text;
  return false;
}

void place_on_bed(TriangleMesh& mesh, double height) {
  Bounds b;
  for (size_t i = 0; i < mesh.positions.size(); i += 3) {
    const double p[3] = {mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]};
    b.add(p);
  }
  // An empty mesh is left as it is.
  if (b.empty()) return;
  const double largest = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
  // A mesh of one point has zero extent and keeps scale 1 rather than dividing by zero.
  const double f = largest > 0 ? height / largest : 1;
  // After the shift the lowest z becomes 0 and x, y are centred. For x from 10 to 30 with a
  // largest extent of 20 and height 80, f is 4 and x maps to −40 … 40.
  const double origin[3] = {(b.lo[0] + b.hi[0]) / 2, (b.lo[1] + b.hi[1]) / 2, b.lo[2]};
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    mesh.positions[i] = float((mesh.positions[i] - origin[i % 3]) * f);
}

}  // namespace shell_export

namespace shell_export {

// The file is read line by line until one parses as MemAvailable; if none matches, kb stays 0 and
// so does the result.
double available_memory() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "MemAvailable: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb * 1024;
}

bool PrintJob::plan(const PrintRequest& request, jobs::JobError& error) {
  using jobs::JobError;
  // This is cleared first, so a plan that fails leaves run refusing rather than using an older
  // input.
  planned_ = false;
  std::string text;
  if (!check_print_options(request.options, text)) {
    error = JobError::make(JobError::Kind::bad_option, text);
    return false;
  }
  using tool_files::ends_with_nocase;
  const std::string file = tool_files::name_of(request.output);
  // Any other extension is refused before the input, the costly step, is built.
  if (ends_with_nocase(file, ".stl")) {
    format_ = SolidFormat::stl;
  } else if (ends_with_nocase(file, ".3mf")) {
    format_ = SolidFormat::threemf;
  } else {
    error = JobError::make(JobError::Kind::bad_option,
                           "a solid to print ends in .stl or .3mf, not '" + request.output + "'");
    return false;
  }
  // The input is built and kept before the size check, since the check measures this very input.
  input_ = print_input(request.list, request.plate, request.options);
  if (!check_print_size(input_, request.max_memory, text)) {
    error = JobError::make(JobError::Kind::too_large, text);
    return false;
  }
  estimate_ = jobs::Estimate{};
  estimate_.voxels = printable_solid::estimated_voxels(input_);
  estimate_.peak_bytes = print_peak_bytes(input_);
  options_ = request.options;
  output_ = request.output;
  name_ = request.name;
  planned_ = true;
  return true;
}

bool PrintJob::run(const jobs::Control& control, PrintSummary& summary, jobs::JobError& error) {
  using jobs::JobError;
  if (!planned_) {
    error = JobError::make(JobError::Kind::bad_option, "the print job was not planned");
    return false;
  }
  std::string text;
  const JobError cancelled = JobError::make(JobError::Kind::cancelled, "the print was cancelled");
  printable_solid::SolidResult solid;
  // build_solid reports progress up to 0.9 of the job; writing takes the remainder.
  constexpr double kWritingFrom = 0.9;
  if (!printable_solid::build_solid(input_, solid, text, control, kWritingFrom)) {
    // The cancelled flag tells a cancel from a failure, so each is reported with its own kind.
    error = solid.cancelled ? cancelled : JobError::make(JobError::Kind::failed, text);
    return false;
  }
  jobs::StageProgress stage(control, "writing", kWritingFrom, 1);
  if (stage.cancelled()) {
    error = cancelled;
    return false;
  }
  place_on_bed(solid.mesh, options_.height);
  std::vector<uint8_t> bytes;
  if (format_ == SolidFormat::stl) {
    write_stl(solid.mesh, "shell-export " + name_ + ", millimetres", bytes);
  } else if (!write_3mf(solid.mesh, name_, bytes, text)) {
    error = JobError::make(JobError::Kind::failed, text);
    return false;
  }
  const size_t triangles = solid.mesh.triangle_count(), removed = solid.removed_pieces;
  // The mesh has been encoded into bytes, so it is released before the file is written.
  solid = {};
  if (stage.cancelled()) {
    error = cancelled;
    return false;
  }
  stage.advance(0.9);
  tool_files::FileBatch batch;
  // Both staging and committing must succeed; either failure is an I/O error.
  if (!batch.stage(output_, bytes.data(), bytes.size(), text) || !batch.commit(text)) {
    error = JobError::make(JobError::Kind::io, text);
    return false;
  }
  summary.triangles = triangles;
  summary.removed_pieces = removed;
  control.report("done", 1);
  return true;
}

}  // namespace shell_export
