// The pattern engine on one core: the step of each model (cell-steps per
// second, on a lip that has grown its pattern for a while), the plain
// transcription of the equations the tests hold beside it, and whole runs:
// Meinhardt's Oliva porphyria (640 cells, 460 rows, 12 steps a row) and the
// largest run the work cap lets through.
//   build/bench/pattern/pattern_bench
#include <benchmark/benchmark.h>

#include <algorithm>

#include "shells/pattern/pattern_engine.h"
#include "tests/shells/pattern/pattern_reference.h"

namespace {

using shell_pattern::Model;

shell_pattern::Settings lip_settings(Model model, int cells) {
  shell_pattern::Settings s = shell_pattern::default_settings(model);
  s.cells = cells;
  return s;
}

// A lip of the model's defaults after 2400 steps (200 rows of 12).
shell_pattern::Lip grown_lip(Model model, int cells) {
  const pattern_reference::State start = pattern_reference::start(lip_settings(model, cells));
  shell_pattern::Lip lip(start.parameters, cells);
  for (std::size_t k = 0; k < start.x.size(); ++k)
    std::copy(start.x[k].begin(), start.x[k].end(), lip.values(int(k)));
  std::copy(start.s.begin(), start.s.end(), lip.source());
  lip.step(2400);
  return lip;
}

void BM_Step(benchmark::State& state, Model model) {
  const int cells = int(state.range(0));
  shell_pattern::Lip lip = grown_lip(model, cells);
  for (auto _ : state) {
    lip.step(12);
    benchmark::DoNotOptimize(lip.values(0));
  }
  if (!lip.finite()) state.SkipWithError("the lip left the finite range");
  state.SetItemsProcessed(state.iterations() * cells * 12);
  state.SetLabel("items = cell-steps");
}
BENCHMARK_CAPTURE(BM_Step, activator_inhibitor, Model::activator_inhibitor)->Arg(640)->Arg(4096);
BENCHMARK_CAPTURE(BM_Step, activator_substrate, Model::activator_substrate)->Arg(640)->Arg(4096);
BENCHMARK_CAPTURE(BM_Step, hormone, Model::hormone)->Arg(640)->Arg(4096);
BENCHMARK_CAPTURE(BM_Step, two_inhibitors, Model::two_inhibitors)->Arg(640)->Arg(4096);

void BM_ReferenceStep(benchmark::State& state, Model model) {
  const int cells = int(state.range(0));
  pattern_reference::State lip = pattern_reference::start(lip_settings(model, cells));
  for (int k = 0; k < 2400; ++k) pattern_reference::step(lip);
  for (auto _ : state) {
    for (int k = 0; k < 12; ++k) pattern_reference::step(lip);
    benchmark::DoNotOptimize(lip.x[0].data());
  }
  state.SetItemsProcessed(state.iterations() * cells * 12);
}
BENCHMARK_CAPTURE(BM_ReferenceStep, hormone, Model::hormone)->Arg(640);

void run(benchmark::State& state, const shell_pattern::Settings& s) {
  for (auto _ : state) {
    shell_pattern::Pattern pattern;
    shell_pattern::PatternError error;
    if (!shell_pattern::run_pattern(s, pattern, error)) {
      state.SkipWithError(error.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(pattern.values.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          shell_pattern::run_work(s.cells, s.rows, s.steps_per_row));
}

void BM_OlivaRun(benchmark::State& state) {
  shell_pattern::Settings s = shell_pattern::default_settings(Model::hormone);
  s.cells = 640;
  s.rows = 460;
  s.steps_per_row = 12;
  run(state, s);
}
BENCHMARK(BM_OlivaRun)->Unit(benchmark::kMillisecond);

// The largest run the cap allows, for each model: about a second at most.
void BM_CappedRun(benchmark::State& state, Model model) {
  shell_pattern::Settings s = shell_pattern::default_settings(model);
  s.cells = 2048;
  s.steps_per_row = 12;
  s.rows = int(shell_pattern::kMaxWork / (std::int64_t(s.cells) * s.steps_per_row));
  run(state, s);
}
BENCHMARK_CAPTURE(BM_CappedRun, activator_inhibitor, Model::activator_inhibitor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CappedRun, activator_substrate, Model::activator_substrate)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CappedRun, hormone, Model::hormone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CappedRun, two_inhibitors, Model::two_inhibitors)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
