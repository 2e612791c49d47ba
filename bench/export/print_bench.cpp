// shell-export --print without the file: the surfaces in millimetres, the
// distance field, the meshing, the cleaning and the placement, with each
// step's share of the time. Run one benchmark per process
// (--benchmark_filter) to read its peak resident memory (counter peak_MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "export/print/print_job.h"
#include "export/print/printable_solid.h"

namespace {

using Clock = std::chrono::steady_clock;

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// One whole print job; adds each step's seconds to `steps`.
void print_once(const shell_file::DrawList& list, bool plate, const shell_export::PrintOptions& o,
                benchmark::State& state, double steps[4], size_t& triangles, size_t& removed) {
  const Clock::time_point start = Clock::now();
  printable_solid::SolidInput input = shell_export::print_input(list, plate, o);
  Clock::time_point mark = Clock::now();
  steps[0] += std::chrono::duration<double>(mark - start).count();
  // Steps by the stage the build reports: the distance field, meshing and
  // simplifying (together, as before), cleaning.
  int current = 0;
  printable_solid::SolidResult solid;
  std::string error;
  jobs::Control control;
  control.progress = [&](const char* stage, double) {
    const std::string name = stage;
    const int step = name == "distance field" ? 1 : name == "cleaning" ? 3 : 2;
    if (step == current) return;
    const Clock::time_point now = Clock::now();
    steps[current] += std::chrono::duration<double>(now - mark).count();
    current = step;
    mark = now;
  };
  const bool built = printable_solid::build_solid(input, solid, error, control);
  steps[current] += std::chrono::duration<double>(Clock::now() - mark).count();
  if (!built) {
    state.SkipWithError(error.c_str());
    return;
  }
  shell_export::place_on_bed(solid.mesh, o.height);
  triangles = solid.mesh.triangle_count();
  removed = solid.removed_pieces;
}

// The built-in gallery's draw `draw`, or with 0 the whole gallery on its
// plate.
void run(benchmark::State& state, int draw, const shell_export::PrintOptions& o) {
  const shell_file::Gallery gallery = shell_file::builtin_gallery();
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  std::string error;
  if (draw && !shell_file::select_draws(gallery, std::to_string(draw), list, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double steps[4] = {};
  size_t triangles = 0, removed = 0;
  for (auto _ : state) print_once(list, draw == 0, o, state, steps, triangles, removed);
  const double n = double(state.iterations());
  state.counters["surfaces_s"] = steps[0] / n;
  state.counters["field_s"] = steps[1] / n;
  state.counters["meshing_s"] = steps[2] / n;
  state.counters["cleaning_s"] = steps[3] / n;
  state.counters["triangles"] = double(triangles);
  state.counters["removed"] = double(removed);
  state.counters["peak_MB"] = peak_rss_mb();
}

// One draw at 80 mm; the arguments are the draw and whether the mesh is
// simplified (0: two triangles for every voxel face the surface crosses).
void BM_PrintOneShell(benchmark::State& state) {
  shell_export::PrintOptions o;
  o.simplify = state.range(1) != 0;
  run(state, int(state.range(0)), o);
}
BENCHMARK(BM_PrintOneShell)
    ->ArgNames({"draw", "simplified"})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({18, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_PrintGalleryPlate(benchmark::State& state) {
  shell_export::PrintOptions o;
  o.simplify = state.range(0) != 0;
  run(state, 0, o);
}
BENCHMARK(BM_PrintGalleryPlate)->ArgName("simplified")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
