/*
 * Computes the pattern models' expected results one cell at a time. start builds the per-substance
 * arrays and the per-cell source densities from the settings, step advances every substance by one
 * explicit time step on a ring, and run repeats steps row by row, recording one substance as
 * floats. State carries its own copy of the parameters, so step only needs a State made by start.
 * Parameters are looked up by name on every step.
 */
#include "tests/shells/pattern/pattern_reference.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shells/pattern/splitmix64.h"

namespace pattern_reference {
namespace {

using shell_pattern::Model;

// A name the model lacks gives NaN rather than failing; step reads the model-specific names only
// inside their own case.
double get(const shell_pattern::Parameters& p, const char* name) {
  const double* v = p.find(name);
  return v ? *v : NAN;
}

// Not below zero; a NaN stays a NaN.
double floor0(double x) { return std::isnan(x) ? x : std::max(0.0, x); }

// Second difference on a ring: adding n before the modulo keeps the left index non-negative, so
// for n = 5 and i = 0 the neighbours are cells 4 and 1. With one cell both neighbours are the cell
// itself, giving x + x - 2x = 0 for a finite value.
double laplace(const std::vector<double>& x, int i) {
  const int n = int(x.size());
  return x[std::size_t((i + n - 1) % n)] + x[std::size_t((i + 1) % n)] - 2 * x[std::size_t(i)];
}

}  // namespace

// A global substance holds one value and the others one per cell, each filled with the substance's
// initial value.
State start(const shell_pattern::Settings& settings) {
  const shell_pattern::ModelInfo& m = shell_pattern::model_info(settings.parameters.model);
  State state;
  state.parameters = settings.parameters;
  for (int k = 0; k < m.substance_count; ++k)
    state.x.emplace_back(m.substances[k].global ? 1 : settings.cells, m.substances[k].initial);
  state.s.assign(std::size_t(settings.cells), 1.0);
  shell_pattern::SplitMix64 random(settings.seed);
  // The draw order matters: with a random start each cell takes two draws, source first and then
  // activator, so reordering them changes every value after.
  for (int i = 0; i < settings.cells; ++i) {
    state.s[std::size_t(i)] = 1 + settings.noise * (random.uniform() - 0.5);
    if (settings.start == shell_pattern::Start::random)
      state.x[0][std::size_t(i)] += settings.noise * m.trigger * random.uniform();
  }
  // Runs after the noise loop, so each listed cell holds exactly the trigger value.
  if (settings.start == shell_pattern::Start::cells)
    for (int cell : settings.start_cells) state.x[0][std::size_t(cell)] = m.trigger;
  return state;
}

void step(State& state) {
  const shell_pattern::Parameters& p = state.parameters;
  const int n = int(state.s.size());
  const double DA = get(p, "DA"), RA = get(p, "RA"), BA = get(p, "BA"), SA = get(p, "SA"),
               DB = get(p, "DB"), RB = get(p, "RB"), DT = get(p, "DT");
  const std::vector<double>& a = state.x[0];
  const std::vector<double>& b = state.x[1];
  // Every new value is computed from the old state and written to the copy, so a cell's update
  // never sees a neighbour already updated in this step.
  std::vector<std::vector<double>> next = state.x;
  double sum_a = 0;
  for (int i = 0; i < n; ++i) sum_a += a[std::size_t(i)];

  for (int i = 0; i < n; ++i) {
    const std::size_t at = std::size_t(i);
    const double s = state.s[at];
    const double q = a[at] * a[at] / (1 + SA * a[at] * a[at]);
    double da = 0, db = 0, dc = 0;
    switch (p.model) {
      case Model::activator_inhibitor:
        da = RA * s * (q / b[at] + BA) - RA * a[at] + DA * laplace(a, i);
        db = RB * s * a[at] * a[at] - RB * b[at] + get(p, "BB") + DB * laplace(b, i);
        break;
      case Model::activator_substrate:
        da = s * (b[at] * q + BA) - RA * a[at] + DA * laplace(a, i);
        db = get(p, "BB") - s * b[at] * q - RB * b[at] + DB * laplace(b, i);
        break;
      case Model::hormone: {
        const double c = state.x[2][0];
        da = RA * s * (q + BA) / (get(p, "SB") + b[at]) - RA * a[at] + DA * laplace(a, i);
        db = RA * s * q - RB / c * b[at] + DB * laplace(b, i);
        break;
      }
      case Model::two_inhibitors: {
        const std::vector<double>& c = state.x[2];
        da = RA * s * (q + BA / (1 + get(p, "SC") * c[at])) / (get(p, "SB") + b[at]) - RA * a[at] +
             DA * laplace(a, i);
        db = RB * (q - b[at]) + DB * laplace(b, i);
        dc = get(p, "RC") * (a[at] - c[at]) + get(p, "DC") * laplace(c, i);
        next[2][at] = floor0(c[at] + DT * dc);
        break;
      }
    }
    next[0][at] = floor0(a[at] + DT * da);
    next[1][at] = floor0(b[at] + DT * db);
  }
  // The hormone's single global value moves toward the mean activator, taken from sum_a before
  // this step's changes.
  if (p.model == Model::hormone) {
    const double c = state.x[2][0];
    next[2][0] = floor0(c + DT * (get(p, "RC") * (sum_a / n - c)));
  }
  // After the swap, a and b refer to the old arrays, now held in next; they are not read again.
  state.x.swap(next);
}

// The finite check covers every substance in double and the recorded value after narrowing: a
// double of 1e39 is finite, but its float is infinite. The failing row is still appended to out
// before returning; a global substance's one value fills every cell of a row.
int run(const shell_pattern::Settings& settings, std::vector<float>& out) {
  State state = start(settings);
  out.clear();
  for (int row = 0; row < settings.rows; ++row) {
    for (int k = 0; k < settings.steps_per_row; ++k) step(state);
    bool finite = true;
    for (const std::vector<double>& x : state.x)
      for (double v : x) finite = finite && std::isfinite(v);
    const std::vector<double>& recorded = state.x[std::size_t(settings.substance)];
    for (int i = 0; i < settings.cells; ++i) {
      const float v = float(recorded[recorded.size() == 1 ? 0 : std::size_t(i)]);
      finite = finite && std::isfinite(v);
      out.push_back(v);
    }
    if (!finite) return row;
  }
  return -1;
}

}  // namespace pattern_reference
