/*
 * Simulates a ring of cells, the lip, under one of four reaction-diffusion models, and records one
 * chosen substance into a Pattern, one row at a time. check_settings validates the model
 * parameters, sizes, work caps and start first. run_pattern then seeds the source unevenness and
 * the activator. For each row it steps the Lip steps_per_row times, copies the values out, and
 * stops with a blow_up error at the first row that is not finite. Lip keeps a current and a next
 * buffer per substance, each with one end cell on either side that is refreshed before every step;
 * the buffers are swapped after each step.
 */
#include "shells/pattern/pattern_engine.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "shells/pattern/splitmix64.h"

namespace shell_pattern {
namespace {

// The floor at zero. NaN compares false and passes through, so a value
// that left the finite range stays out of it and the row check sees it.
inline double floor0(double x) { return x <= 0.0 ? 0.0 : x; }

// One step of each model over cells 0..n-1. Each array holds cells -1 and n
// as well (the ring's ends, copied before the step). The arithmetic is
// written as the equations in pattern_models.h read, left to right; it must
// stay so, bit for bit (the tests hold a plain transcription beside it).

void step_inhibitor(const Parameters& p, int n, const double* __restrict a,
                    const double* __restrict b, const double* __restrict s, double* __restrict na,
                    double* __restrict nb) {
  using namespace inhibitor_model;
  const double da = p[DA], ra = p[RA], ba = p[BA], sa = p[SA], db = p[DB], rb = p[RB], bb = p[BB],
               dt = p[DT];
  for (int i = 0; i < n; ++i) {
    const double ai = a[i], bi = b[i], si = s[i];
    // A discrete second difference. At i = 0 and i = n - 1 it reads the end cells that
    // refresh_ends copied from the opposite end of the ring.
    const double lap_a = a[i - 1] + a[i + 1] - 2 * ai;
    const double lap_b = b[i - 1] + b[i + 1] - 2 * bi;
    // q saturates: with sa > 0 it approaches 1 / sa as ai grows, and with sa = 0 it is simply ai
    // squared.
    const double q = ai * ai / (1 + sa * ai * ai);
    const double dA = ra * si * (q / bi + ba) - ra * ai + da * lap_a;
    const double dB = rb * si * ai * ai - rb * bi + bb + db * lap_b;
    // An explicit Euler step. floor0 clips any negative result to 0; for example, ai = 0.1 with dt
    // * dA = -0.3 gives 0, not -0.2.
    na[i] = floor0(ai + dt * dA);
    nb[i] = floor0(bi + dt * dB);
  }
}

void step_substrate(const Parameters& p, int n, const double* __restrict a,
                    const double* __restrict b, const double* __restrict s, double* __restrict na,
                    double* __restrict nb) {
  using namespace substrate_model;
  const double da = p[DA], ra = p[RA], ba = p[BA], sa = p[SA], db = p[DB], rb = p[RB], bb = p[BB],
               dt = p[DT];
  for (int i = 0; i < n; ++i) {
    const double ai = a[i], bi = b[i], si = s[i];
    const double lap_a = a[i - 1] + a[i + 1] - 2 * ai;
    const double lap_b = b[i - 1] + b[i + 1] - 2 * bi;
    const double q = ai * ai / (1 + sa * ai * ai);
    // The substrate is consumed: bi * q is added to the activator and subtracted from the
    // substrate.
    const double dA = si * (bi * q + ba) - ra * ai + da * lap_a;
    const double dB = bb - si * bi * q - rb * bi + db * lap_b;
    na[i] = floor0(ai + dt * dA);
    nb[i] = floor0(bi + dt * dB);
  }
}

// rbc: RB / c, the inhibitor's decay rate at this step's hormone level.
void step_hormone(const Parameters& p, double rbc, int n, const double* __restrict a,
                  const double* __restrict b, const double* __restrict s, double* __restrict na,
                  double* __restrict nb) {
  using namespace hormone_model;
  const double da = p[DA], ra = p[RA], ba = p[BA], sa = p[SA], db = p[DB], sb = p[SB], dt = p[DT];
  for (int i = 0; i < n; ++i) {
    const double ai = a[i], bi = b[i], si = s[i];
    const double lap_a = a[i - 1] + a[i + 1] - 2 * ai;
    const double lap_b = b[i - 1] + b[i + 1] - 2 * bi;
    const double q = ai * ai / (1 + sa * ai * ai);
    // If sb + bi is 0, the quotient is infinite or NaN. floor0 passes that on, and the row check
    // then reports it.
    const double dA = ra * si * (q + ba) / (sb + bi) - ra * ai + da * lap_a;
    // The inhibitor's decay uses rbc, which Lip::step recomputes before every step from the
    // current hormone level.
    const double dB = ra * si * q - rbc * bi + db * lap_b;
    na[i] = floor0(ai + dt * dA);
    nb[i] = floor0(bi + dt * dB);
  }
}

void step_waves(const Parameters& p, int n, const double* __restrict a, const double* __restrict b,
                const double* __restrict c, const double* __restrict s, double* __restrict na,
                double* __restrict nb, double* __restrict nc) {
  using namespace waves_model;
  const double da = p[DA], ra = p[RA], ba = p[BA], sa = p[SA], sb = p[SB], db = p[DB], rb = p[RB],
               sc = p[SC], dc = p[DC], rc = p[RC], dt = p[DT];
  for (int i = 0; i < n; ++i) {
    const double ai = a[i], bi = b[i], ci = c[i], si = s[i];
    const double lap_a = a[i - 1] + a[i + 1] - 2 * ai;
    const double lap_b = b[i - 1] + b[i + 1] - 2 * bi;
    const double lap_c = c[i - 1] + c[i + 1] - 2 * ci;
    const double q = ai * ai / (1 + sa * ai * ai);
    // The third substance damps the baseline production ba through the factor 1 / (1 + sc * ci).
    const double dA = ra * si * (q + ba / (1 + sc * ci)) / (sb + bi) - ra * ai + da * lap_a;
    const double dB = rb * (q - bi) + db * lap_b;
    const double dC = rc * (ai - ci) + dc * lap_c;
    na[i] = floor0(ai + dt * dA);
    nb[i] = floor0(bi + dt * dB);
    nc[i] = floor0(ci + dt * dC);
  }
}

// The shortest text that reads back as the same double.
std::string number(double v) {
  char text[32];
  // Tries one significant digit, then two, up to 17. For example, 0.1 reads back from "%.1g" at
  // the first try. A value that never matches, such as NaN, keeps the 17-digit text.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

// A linear scan of kModels, so an enum value cast from an out-of-range integer is rejected.
bool known_model(Model model) {
  for (Model m : kModels)
    if (m == model) return true;
  return false;
}

}  // namespace

// Storage holds two rows per substance (current, then next), then one source row. Each row is
// cells + 2 long, and each pointer is offset by 1 so that index -1 and index cells are the end
// cells. For example, 2 substances and 10 cells give 5 rows of 12, which is 60 doubles.
Lip::Lip(const Parameters& parameters, int cells)
    : parameters_(parameters),
      cells_(cells < 1 ? 1 : cells),
      substances_(model_info(parameters.model).substance_count),
      stride_(cells_ + 2) {
  storage_.assign(std::size_t(2 * substances_ + 1) * std::size_t(stride_), 0.0);
  const ModelInfo& m = model_info(parameters_.model);
  for (int k = 0; k < substances_; ++k) {
    current_[k] = storage_.data() + std::size_t(2 * k) * std::size_t(stride_) + 1;
    next_[k] = storage_.data() + std::size_t(2 * k + 1) * std::size_t(stride_) + 1;
    // A global substance is stored only in cell 0; its other cells stay at the 0 from assign.
    const int n = m.substances[k].global ? 1 : cells_;
    for (int i = 0; i < n; ++i) current_[k][i] = m.substances[k].initial;
  }
  // Slots past substance_count are set to null.
  for (int k = substances_; k < 3; ++k) current_[k] = next_[k] = nullptr;
  source_ = storage_.data() + std::size_t(2 * substances_) * std::size_t(stride_) + 1;
  // The source starts at 1 in every cell; run_pattern then overwrites it with the noisy start.
  for (int i = 0; i < cells_; ++i) source_[i] = 1;
}

// Copies each end of the ring into the opposite end cell. Global substances have no neighbours and
// are skipped.
void Lip::refresh_ends() {
  const ModelInfo& m = model_info(parameters_.model);
  for (int k = 0; k < substances_; ++k) {
    if (m.substances[k].global) continue;
    double* v = current_[k];
    v[-1] = v[cells_ - 1];
    v[cells_] = v[0];
  }
}

void Lip::step(int count) {
  const int n = cells_;
  const double* s = source_;
  for (int step = 0; step < count; ++step) {
    // This must run before every step: after a swap, the current buffer's end cells are stale.
    refresh_ends();
    switch (parameters_.model) {
      case Model::activator_inhibitor:
        step_inhibitor(parameters_, n, current_[0], current_[1], s, next_[0], next_[1]);
        break;
      case Model::activator_substrate:
        step_substrate(parameters_, n, current_[0], current_[1], s, next_[0], next_[1]);
        break;
      case Model::hormone: {
        using namespace hormone_model;
        // The hormone is made by every cell and spreads evenly over the
        // lip: its change follows the lip's mean activator, summed in cell
        // order (one order, so one result).
        const double* a = current_[0];
        // The sum runs in cell order, so a given state always gives the same mean.
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += a[i];
        const double c = current_[2][0];
        step_hormone(parameters_, parameters_[RB] / c, n, current_[0], current_[1], s, next_[0],
                     next_[1]);
        // An Euler step of the hormone toward the mean activator at rate RC, clipped at 0. Only
        // cell 0 of the hormone's next buffer is written.
        next_[2][0] = floor0(c + parameters_[DT] * (parameters_[RC] * (sum / n - c)));
        break;
      }
      case Model::two_inhibitors:
        step_waves(parameters_, n, current_[0], current_[1], current_[2], s, next_[0], next_[1],
                   next_[2]);
        break;
      default:
        // An unhandled model returns at once, without stepping or swapping any buffer.
        return;
    }
    // Only the pointers are swapped. The old values now sit in next and are overwritten by the
    // following step.
    for (int k = 0; k < substances_; ++k) std::swap(current_[k], next_[k]);
  }
}

// Checks only the live cells, not the end cells; a global substance is checked only in cell 0.
bool Lip::finite() const {
  const ModelInfo& m = model_info(parameters_.model);
  for (int k = 0; k < substances_; ++k) {
    const int n = m.substances[k].global ? 1 : cells_;
    const double* v = current_[k];
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(v[i])) return false;
  }
  return true;
}

Settings default_settings(Model model) {
  Settings s;
  s.parameters = default_parameters(model);
  s.steps_per_row = model_info(model).steps_per_row;
  s.noise = model_info(model).noise;
  return s;
}

std::int64_t run_work(int cells, int rows, int steps_per_row) {
  if (cells < 1 || rows < 1 || steps_per_row < 1) return -1;
  // Both factors are int, so their product stays below 2^62 and cannot overflow int64.
  const std::int64_t lip = std::int64_t(cells) * steps_per_row;  // below 2^62
  // Comparing rows with kMaxWork / lip avoids forming a product that might overflow. For example,
  // cells 100 and steps 50 give lip = 5000, so rows may go up to kMaxWork / 5000. A result of -1
  // means invalid or past the cap.
  if (lip > kMaxWork || rows > kMaxWork / lip) return -1;
  return lip * rows;
}

bool within_work_cap(int cells, int rows, int steps_per_row) {
  return run_work(cells, rows, steps_per_row) >= 0;
}

bool check_settings(const Settings& settings, PatternError& error) {
  auto fail = [&](std::string message) {
    error.kind = PatternError::Kind::settings;
    error.row = -1;
    error.message = "pattern: " + std::move(message);
    return false;
  };
  // The model is checked first, because model_info is looked up by it.
  if (!known_model(settings.parameters.model)) return fail("unknown model");
  const ModelInfo& m = model_info(settings.parameters.model);
  const std::string model = std::string(m.key) + " model: ";
  for (int i = 0; i < m.parameter_count; ++i) {
    const ParameterInfo& info = m.parameters[i];
    const double v = settings.parameters[i];
    // NaN is rejected here, because every comparison with NaN is false and the range test below
    // would let it through.
    if (!std::isfinite(v)) return fail(model + info.name + " is not a finite number");
    if (v < info.min || v > info.max)
      return fail(model + info.name + " = " + number(v) + " is outside its range " +
                  number(info.min) + " to " + number(info.max));
  }
  if (settings.cells < 1 || settings.cells > kMaxCells)
    return fail("cells = " + std::to_string(settings.cells) + " is outside 1 to " +
                std::to_string(kMaxCells));
  if (settings.rows < 1) return fail("rows = " + std::to_string(settings.rows) + " is below 1");
  if (settings.steps_per_row < 1)
    return fail("steps_per_row = " + std::to_string(settings.steps_per_row) + " is below 1");
  if (!within_work_cap(settings.cells, settings.rows, settings.steps_per_row))
    return fail("cells * rows * steps_per_row = " + std::to_string(settings.cells) + " * " +
                std::to_string(settings.rows) + " * " + std::to_string(settings.steps_per_row) +
                " is past the cap of " + std::to_string(kMaxWork) + " cell-steps");
  // The product is formed in int64 so it cannot overflow int. This cap on stored values is
  // separate from the cap on work.
  if (std::int64_t(settings.cells) * settings.rows > kMaxValues)
    return fail("cells * rows = " + std::to_string(std::int64_t(settings.cells) * settings.rows) +
                " is past the cap of " + std::to_string(kMaxValues) + " values");
  if (!std::isfinite(settings.noise) || settings.noise < 0 || settings.noise > kMaxNoise)
    return fail("noise = " + number(settings.noise) + " is outside 0 to " + number(kMaxNoise));
  if (settings.start != Start::random && settings.start != Start::cells)
    return fail("unknown start");
  // Start cells are checked only when the start uses them.
  if (settings.start == Start::cells)
    for (int cell : settings.start_cells)
      if (cell < 0 || cell >= settings.cells)
        return fail("start cell " + std::to_string(cell) + " is outside 0 to " +
                    std::to_string(settings.cells - 1));
  if (settings.substance < 0 || settings.substance >= m.substance_count)
    return fail(model + "substance " + std::to_string(settings.substance) + " is outside 0 to " +
                std::to_string(m.substance_count - 1));
  return true;
}

bool run_pattern(const Settings& settings, Pattern& out, PatternError& error) {
  if (!check_settings(settings, error)) return false;
  const ModelInfo& m = model_info(settings.parameters.model);
  const int n = settings.cells;

  // The start: the lip's unevenness, then the activator.
  Lip lip(settings.parameters, n);
  // The same seed and settings always give the same pattern. Each cell draws its source value and
  // then, for a random start only, its activator value, so changing the start mode changes the
  // source draws.
  SplitMix64 random(settings.seed);
  double* s = lip.source();
  double* a = lip.values(0);
  for (int i = 0; i < n; ++i) {
    // With noise 0, every source value is exactly 1 and nothing is added to the activator, so the
    // start is the same for every seed.
    s[i] = 1 + settings.noise * (random.uniform() - 0.5);
    if (settings.start == Start::random) a[i] += settings.noise * m.trigger * random.uniform();
  }
  if (settings.start == Start::cells)
    for (int cell : settings.start_cells) a[cell] = m.trigger;

  Pattern pattern;
  pattern.cells = n;
  pattern.rows = settings.rows;
  pattern.values.resize(std::size_t(n) * std::size_t(settings.rows));
  // A global substance's single value is copied across the whole row.
  const bool global = m.substances[settings.substance].global;
  for (int row = 0; row < settings.rows; ++row) {
    // The steps run before the copy, so row 0 already holds the state after the first
    // steps_per_row steps, not the start.
    lip.step(settings.steps_per_row);
    const double* v = lip.values(settings.substance);
    float* line = pattern.values.data() + std::size_t(row) * std::size_t(n);
    // lip.finite checks every substance, not only the recorded one. The per-value check then also
    // catches doubles that overflow to infinity when narrowed to float.
    bool ok = lip.finite();
    for (int i = 0; i < n && ok; ++i) {
      line[i] = float(v[global ? 0 : i]);
      ok = std::isfinite(line[i]);
    }
    if (!ok) {
      error.kind = PatternError::Kind::blow_up;
      error.row = row;
      error.message = std::string("pattern: the ") + m.key +
                      " model's values left the finite range in row " + std::to_string(row) +
                      " of " + std::to_string(settings.rows);
      return false;
    }
  }
  // out is written only when every row succeeds.
  out = std::move(pattern);
  return true;
}

}  // namespace shell_pattern
