// The pigment engine: a model of shells/pattern/pattern_models.h run along
// the lip, one recorded row every steps_per_row steps. A shell's surface is
// the history of its lip: row r of a pattern is the lip after
// (r + 1) * steps_per_row steps, cell x its place around the lip.
//
// Two levels:
//   Lip: the state of the ring (every substance of every cell, the cells'
//     source densities, the global substances) and the step. Callers that
//     set up their own start (texgen) fill it and step it themselves.
//   run_pattern: a whole run from Settings (the model, its parameters, the
//     size, the seed and the start), checked first, each row checked after:
//     the recorded substance as floats, or an error that says why.
//
// The output depends only on the settings: the random numbers come from the
// seed alone (shells/pattern/splitmix64.h), the step runs on one core, and
// each cell's new values are formed with the operations and in the order
// the equations give them, in double (vectorised or not, no contraction:
// the build has -ffp-contract=off), so every build gives the same bits.
//
// The step keeps every substance in an array of its own with a copy of the
// far neighbour at each end (the ring's wrap), refreshed before each step,
// so the loop over the cells is the same for every cell; each model has a
// loop of its own, so no cell asks which model it is in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shells/pattern/pattern_models.h"

namespace shell_pattern {

class Lip {
 public:
  // A ring of `cells` cells (fewer than 1 are taken as 1): every substance
  // at its model's initial level, every source density 1. The parameters
  // are used as they are (run_pattern checks them first); a lip of a model
  // that does not exist does not change when stepped.
  Lip(const Parameters& parameters, int cells);
  Lip(const Lip&) = delete;
  Lip& operator=(const Lip&) = delete;
  Lip(Lip&&) = default;  // the arrays move with their storage
  Lip& operator=(Lip&&) = default;

  int cells() const { return cells_; }
  const Parameters& parameters() const { return parameters_; }
  int substance_count() const { return substances_; }

  // Substance k's values: cells() of them, or one for a global substance.
  double* values(int k) { return current_[k]; }
  const double* values(int k) const { return current_[k]; }
  double* source() { return source_; }
  const double* source() const { return source_; }

  // `count` steps of the model. Values that leave the finite range stay
  // non-finite (the zero floor lets NaN through), so finite() after the
  // steps says whether any step left it.
  void step(int count = 1);
  bool finite() const;

 private:
  void refresh_ends();

  Parameters parameters_;
  int cells_;
  int substances_;
  int stride_;  // doubles per array: the cells and one neighbour copy at each end
  std::vector<double> storage_;
  double* current_[3];
  double* next_[3];
  double* source_;
};

// The start of a run. The seed's numbers are drawn cell by cell, in order:
// u_i for the cell's source density, then, for a random start, v_i for its
// activator.
enum class Start {
  random,  // cell i's activator raised by noise * trigger * v_i
  cells,   // the activator at the model's trigger level in the listed cells
};

struct Settings {
  Parameters parameters;
  int cells = 256;
  int rows = 256;
  int steps_per_row = 12;
  std::uint64_t seed = 1;
  Start start = Start::random;
  // The unevenness of the lip: cell i's source density is
  // 1 + noise * (u_i - 1/2), u_i uniform in [0, 1) from the seed.
  double noise = 0.1;
  std::vector<int> start_cells;  // for Start::cells
  int substance = 0;             // the substance recorded (0: the activator)
};

// The defaults of a model: its parameters' defaults and its steps per row.
Settings default_settings(Model model);

// Caps. The work of a run is cells * rows * steps_per_row cell-steps. The
// slowest model steps about 225 million cells a second on one core of the
// machine the benchmark ran on (bench/pattern/pattern_bench, BM_CappedRun),
// so a run at the cap takes about 0.7 s there: under a second with room for
// a slower machine. The picture is capped at 16 million values (64 MB of
// floats).
inline constexpr std::int64_t kMaxWork = 150'000'000;
inline constexpr std::int64_t kMaxValues = 16 * 1024 * 1024;
inline constexpr int kMaxCells = 65536;
inline constexpr double kMaxNoise = 1;

// cells * rows * steps_per_row, or -1 when an operand is not positive or the
// product passes kMaxWork.
std::int64_t run_work(int cells, int rows, int steps_per_row);
bool within_work_cap(int cells, int rows, int steps_per_row);

struct Pattern {
  int cells = 0;
  int rows = 0;
  std::vector<float> values;  // rows * cells, row after row

  float at(int row, int cell) const {
    return values[std::size_t(row) * std::size_t(cells) + std::size_t(cell)];
  }
};

struct PatternError {
  enum class Kind {
    settings,  // a setting out of its range, or past a cap
    blow_up,   // the values left the finite range
  };
  Kind kind = Kind::settings;
  int row = -1;  // for blow_up: the first row (from 0) whose values are not finite
  std::string message;
};

// Checks the settings against the model's table and the caps.
bool check_settings(const Settings& settings, PatternError& error);

// Runs the settings. On failure `out` is untouched and `error` says why: a
// setting, or the model and the row where the values left the finite range.
bool run_pattern(const Settings& settings, Pattern& out, PatternError& error);

}  // namespace shell_pattern
