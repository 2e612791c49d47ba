// The models of the pigment engine: reaction-diffusion along the growing lip
// of a shell (H. Meinhardt, The Algorithmic Beauty of Sea Shells). The lip is
// a ring of cells i = 0..n-1; each model is stepped explicitly (forward
// Euler, time step DT), every substance of every cell from the values before
// the step, and no concentration goes below zero:
//
//   x' = max(0, x + DT * dx/dt),   with  ∇²x_i = x_{i-1} + x_{i+1} - 2 x_i
//
// around the ring (cell -1 is cell n-1). s_i is the cell's source density,
// about 1: the slight unevenness of the lip from which the patterns grow.
// q = a a / (1 + SA a a) is the autocatalysis, saturating at 1/SA.
//
// activator_inhibitor: activator a, inhibitor b (the basic activator-
// inhibitor model, with saturation).
//   da/dt = RA s (q / b + BA) - RA a + DA ∇²a
//   db/dt = RB s a a - RB b + BB + DB ∇²b
//   A fast-spreading inhibitor (DB >> DA) holds the peaks in place: stripes
//   along the growth direction. A slow one (RB < RA) makes the lip fire in
//   bursts.
//
// activator_substrate: activator a and a substrate b that a uses up.
//   da/dt = s (b q + BA) - RA a + DA ∇²a
//   db/dt = BB - s b q - RB b + DB ∇²b
//   Waves of activation run along the lip and vanish where they meet,
//   leaving depleted wakes; the lip refills and fires again.
//
// hormone: the three substances Meinhardt gives for Oliva porphyria
// (eq. 6.1): activator a, inhibitor b, and a hormone c spread evenly over
// the whole lip (one value; ⟨a⟩ is the lip's mean activator).
//   da/dt = RA s (q + BA) / (SB + b) - RA a + DA ∇²a
//   db/dt = RA s q - (RB / c) b + DB ∇²b
//   dc/dt = RC (⟨a⟩ - c)
//   The active cells make the hormone and the hormone keeps the inhibitor
//   alive: when too few cells are active the inhibitor fades, active cells
//   stay active and trigger waves backwards. Oblique lines that branch.
//   The published numbers are the defaults except BA: the published
//   program lists BA 0.1 but leaves it out of its equations, and here a
//   basic production above about 0.005 makes the whole lip fire together,
//   so BA defaults to 0 (the published behaviour).
//
// two_inhibitors: activator a, a local inhibitor b that rises slowly in an
// active cell and leaves each wave's wake refractory, and a second
// inhibitor c that spreads along the lip and keeps the lip's basic
// production from starting new waves near running ones.
//   da/dt = RA s (q + BA / (1 + SC c)) / (SB + b) - RA a + DA ∇²a
//   db/dt = RB (q - b) + DB ∇²b
//   dc/dt = RC (a - c) + DC ∇²c
//   Travelling waves that annihilate where they meet, new ones starting
//   where the lip is far from any: oblique lines and triangles.
//
// The products and quotients are evaluated left to right as written (the
// engine and its tests depend on the exact order). Each model's parameters
// form a table (name, default, range, description) in the order of its enum
// below, for the engine, the file loader and the designer's sliders.
#pragma once

#include <array>
#include <string_view>

namespace shell_pattern {

enum class Model { activator_inhibitor, activator_substrate, hormone, two_inhibitors };
inline constexpr Model kModels[] = {Model::activator_inhibitor, Model::activator_substrate,
                                    Model::hormone, Model::two_inhibitors};

// The parameters of each model by their place in its table.
namespace inhibitor_model {
enum : int { DA, RA, BA, SA, DB, RB, BB, DT, kCount };
}
namespace substrate_model {
enum : int { DA, RA, BA, SA, DB, RB, BB, DT, kCount };
}
namespace hormone_model {
enum : int { DA, RA, BA, SA, DB, RB, SB, RC, DT, kCount };
}
namespace waves_model {
enum : int { DA, RA, BA, SA, SB, DB, RB, SC, DC, RC, DT, kCount };
}
inline constexpr int kMaxParameters = 11;

struct ParameterInfo {
  const char* name;  // as in the literature: DA, RA, ...
  double value;      // the default
  double min, max;   // the allowed range, both ends included
  const char* description;
};

struct SubstanceInfo {
  const char* name;  // a, b, c
  const char* description;
  double initial;  // its level in every cell at the start
  bool global;     // one value for the whole lip (the hormone)
};

struct ModelInfo {
  Model model;
  const char* key;  // the model's name in files and messages
  const char* title;
  const ParameterInfo* parameters;
  int parameter_count;
  const SubstanceInfo* substances;  // the activator first
  int substance_count;
  double trigger;     // the activator's level in a cell a run is started from
  int steps_per_row;  // the steps per recorded row the defaults are made for
  double noise;       // the unevenness of the lip the defaults are made for
};

const ModelInfo& model_info(Model model);
// The model of that key; nullptr for none.
const ModelInfo* find_model(std::string_view key);

// One model's parameter values, in its table's order.
struct Parameters {
  Model model = Model::activator_inhibitor;
  std::array<double, kMaxParameters> values{};

  double operator[](int i) const { return values[std::size_t(i)]; }
  double& operator[](int i) { return values[std::size_t(i)]; }
  // The value of the parameter of that name; nullptr when the model has none.
  double* find(std::string_view name);
  const double* find(std::string_view name) const;
};

Parameters default_parameters(Model model);

}  // namespace shell_pattern
