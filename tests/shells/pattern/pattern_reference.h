// The pattern engine's models written out plainly, for its tests and its
// benchmark: every cell of every step computed from the equations in
// shells/pattern/pattern_models.h as they read, the ring's neighbours found
// by index arithmetic, the parameters looked up by name, one cell at a time.
// Slow and obvious; the engine must agree with it bit for bit.
#pragma once

#include <vector>

#include "shells/pattern/pattern_engine.h"

namespace pattern_reference {

struct State {
  shell_pattern::Parameters parameters;
  std::vector<std::vector<double>> x;  // per substance; a global one has one value
  std::vector<double> s;               // the source densities
};

// The start a run of these settings begins from, as documented in
// shells/pattern/pattern_engine.h.
State start(const shell_pattern::Settings& settings);

void step(State& state);

// A whole run: rows * cells floats of the recorded substance. Returns the
// first row holding a value out of the finite range, or -1 (then `out` has
// every row).
int run(const shell_pattern::Settings& settings, std::vector<float>& out);

}  // namespace pattern_reference
