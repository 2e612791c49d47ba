/*
 * Holds each model's constant tables: its parameters (name, default, range, description) and its
 * substances (name, description, initial level, whether global), bundled with the run defaults
 * into one ModelInfo per model in kInfos. The lookups scan kInfos, and Parameters maps a name to
 * its slot by the model's table order. The static_asserts check at compile time that each table's
 * length and names match the per-model enum, so an index such as hormone_model::RC always reads
 * the slot the table gives it.
 */
#include "shells/pattern/pattern_models.h"

#include <cstddef>

namespace shell_pattern {
namespace {

// Diffusion is explicit: D * DT up to 0.5 is stable, the range goes past it
// (a run that leaves the finite range stops with an error).
constexpr ParameterInfo kInhibitorParameters[] = {
    {"DA", 0.005, 0, 1, "diffusion of the activator"},
    {"RA", 0.05, 0, 1, "decay rate of the activator"},
    {"BA", 0.05, 0, 10, "basic production of the activator"},
    {"SA", 0.1, 0, 10, "saturation of the autocatalysis"},
    {"DB", 0.4, 0, 1, "diffusion of the inhibitor"},
    {"RB", 0.08, 0, 1, "decay rate of the inhibitor"},
    {"BB", 0.001, 0, 10, "basic production of the inhibitor"},
    {"DT", 1, 0.01, 1, "time step of one iteration"},
};
// With DB and RB at 0 by default, the substrate changes only through its production BB and the
// activator's use of it.
constexpr ParameterInfo kSubstrateParameters[] = {
    {"DA", 0.03, 0, 1, "diffusion of the activator"},
    {"RA", 0.1, 0, 1, "decay rate of the activator"},
    {"BA", 0.001, 0, 10, "basic production of the activator"},
    {"SA", 1, 0, 10, "saturation of the autocatalysis"},
    {"DB", 0, 0, 1, "diffusion of the substrate"},
    {"RB", 0, 0, 1, "decay rate of the substrate"},
    {"BB", 0.02, 0, 10, "production of the substrate"},
    {"DT", 0.2, 0.01, 1, "time step of one iteration"},
};
// SB's minimum of 0.001 keeps the divisor SB + b above zero, since b is never below zero.
constexpr ParameterInfo kHormoneParameters[] = {
    {"DA", 0.015, 0, 1, "diffusion of the activator"},
    {"RA", 0.1, 0, 1, "decay rate of the activator"},
    {"BA", 0, 0, 10, "basic production of the activator"},
    {"SA", 0.25, 0, 10, "saturation of the autocatalysis"},
    {"DB", 0, 0, 1, "diffusion of the inhibitor"},
    {"RB", 0.014, 0, 1, "decay rate of the inhibitor at hormone level 1"},
    {"SB", 0.1, 0.001, 10, "Michaelis-Menten constant of the inhibition"},
    {"RC", 0.1, 0, 1, "decay rate of the hormone"},
    {"DT", 1, 0.01, 1, "time step of one iteration"},
};
// SB has the same positive minimum as in the hormone model, for the same divisor SB + b.
constexpr ParameterInfo kWavesParameters[] = {
    {"DA", 0.015, 0, 1, "diffusion of the activator"},
    {"RA", 0.1, 0, 1, "decay rate of the activator"},
    {"BA", 0.011, 0, 10, "basic production of the activator"},
    {"SA", 0.25, 0, 10, "saturation of the autocatalysis"},
    {"SB", 0.1, 0.001, 10, "Michaelis-Menten constant of the first inhibitor"},
    {"DB", 0, 0, 1, "diffusion of the first inhibitor"},
    {"RB", 0.008, 0, 1, "decay rate of the first inhibitor"},
    {"SC", 100, 0, 1000, "strength of the second inhibitor"},
    {"DC", 0.45, 0, 1, "diffusion of the second inhibitor"},
    {"RC", 0.005, 0, 1, "decay rate of the second inhibitor"},
    {"DT", 1, 0.01, 1, "time step of one iteration"},
};

// Each substance table lists the activator first, as ModelInfo requires; initial is the level
// every cell starts at.
constexpr SubstanceInfo kInhibitorSubstances[] = {
    {"a", "activator", 1, false},
    {"b", "inhibitor", 1, false},
};
constexpr SubstanceInfo kSubstrateSubstances[] = {
    {"a", "activator", 0.2, false},
    {"b", "substrate", 1, false},
};
// The hormone c is the only global substance in any table: one value for the whole lip.
constexpr SubstanceInfo kHormoneSubstances[] = {
    {"a", "activator", 0, false},
    {"b", "inhibitor", 0.1, false},
    {"c", "hormone", 0.5, true},
};
constexpr SubstanceInfo kWavesSubstances[] = {
    {"a", "activator", 0, false},
    {"b", "first inhibitor", 0.1, false},
    {"c", "second inhibitor", 0, false},
};

// P and S are deduced from the array types, so each count always equals its table's length;
// constexpr lets kInfos be built at compile time.
template <std::size_t P, std::size_t S>
constexpr ModelInfo info(Model model, const char* key, const char* title,
                         const ParameterInfo (&parameters)[P], const SubstanceInfo (&substances)[S],
                         double trigger, int steps_per_row, double noise) {
  return {model, key, title, parameters, int(P), substances, int(S), trigger, steps_per_row, noise};
}

// One entry per Model; trigger, steps_per_row and noise are the model's defaults, e.g.
// activator_substrate: trigger 1, 10 steps per row, noise 0.5.
constexpr ModelInfo kInfos[] = {
    info(Model::activator_inhibitor, "activator_inhibitor",
         "Activator and inhibitor, with saturation", kInhibitorParameters, kInhibitorSubstances, 2,
         12, 0.1),
    info(Model::activator_substrate, "activator_substrate", "Activator and a substrate it uses up",
         kSubstrateParameters, kSubstrateSubstances, 1, 10, 0.5),
    info(Model::hormone, "hormone", "Activator, inhibitor and a global hormone (Oliva porphyria)",
         kHormoneParameters, kHormoneSubstances, 1, 12, 0.5),
    info(Model::two_inhibitors, "two_inhibitors",
         "Activator and two inhibitors: travelling waves that annihilate", kWavesParameters,
         kWavesSubstances, 1, 12, 0.3),
};

// The tables' order is the enums' order.
constexpr bool same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at a's end; the strings match only if both end
  // together. For "DA" against "DAB" it stops at a's end with *b == 'B', so false.
  return *a == *b;
}
template <std::size_t N>
constexpr bool named(const ParameterInfo (&table)[N], int index, const char* name) {
  // The bound is checked first, so an index past the table gives false rather than a read beyond
  // the array.
  return index < int(N) && same(table[index].name, name);
}
// Length and names together: reordering a table or its enum without the other stops the build.
static_assert(sizeof kInhibitorParameters / sizeof *kInhibitorParameters ==
                  inhibitor_model::kCount &&
              named(kInhibitorParameters, inhibitor_model::DA, "DA") &&
              named(kInhibitorParameters, inhibitor_model::RA, "RA") &&
              named(kInhibitorParameters, inhibitor_model::BA, "BA") &&
              named(kInhibitorParameters, inhibitor_model::SA, "SA") &&
              named(kInhibitorParameters, inhibitor_model::DB, "DB") &&
              named(kInhibitorParameters, inhibitor_model::RB, "RB") &&
              named(kInhibitorParameters, inhibitor_model::BB, "BB") &&
              named(kInhibitorParameters, inhibitor_model::DT, "DT"));
static_assert(sizeof kSubstrateParameters / sizeof *kSubstrateParameters ==
                  substrate_model::kCount &&
              named(kSubstrateParameters, substrate_model::DA, "DA") &&
              named(kSubstrateParameters, substrate_model::RA, "RA") &&
              named(kSubstrateParameters, substrate_model::BA, "BA") &&
              named(kSubstrateParameters, substrate_model::SA, "SA") &&
              named(kSubstrateParameters, substrate_model::DB, "DB") &&
              named(kSubstrateParameters, substrate_model::RB, "RB") &&
              named(kSubstrateParameters, substrate_model::BB, "BB") &&
              named(kSubstrateParameters, substrate_model::DT, "DT"));
static_assert(sizeof kHormoneParameters / sizeof *kHormoneParameters == hormone_model::kCount &&
              named(kHormoneParameters, hormone_model::DA, "DA") &&
              named(kHormoneParameters, hormone_model::RA, "RA") &&
              named(kHormoneParameters, hormone_model::BA, "BA") &&
              named(kHormoneParameters, hormone_model::SA, "SA") &&
              named(kHormoneParameters, hormone_model::DB, "DB") &&
              named(kHormoneParameters, hormone_model::RB, "RB") &&
              named(kHormoneParameters, hormone_model::SB, "SB") &&
              named(kHormoneParameters, hormone_model::RC, "RC") &&
              named(kHormoneParameters, hormone_model::DT, "DT"));
static_assert(sizeof kWavesParameters / sizeof *kWavesParameters == waves_model::kCount &&
              named(kWavesParameters, waves_model::DA, "DA") &&
              named(kWavesParameters, waves_model::RA, "RA") &&
              named(kWavesParameters, waves_model::BA, "BA") &&
              named(kWavesParameters, waves_model::SA, "SA") &&
              named(kWavesParameters, waves_model::SB, "SB") &&
              named(kWavesParameters, waves_model::DB, "DB") &&
              named(kWavesParameters, waves_model::RB, "RB") &&
              named(kWavesParameters, waves_model::SC, "SC") &&
              named(kWavesParameters, waves_model::DC, "DC") &&
              named(kWavesParameters, waves_model::RC, "RC") &&
              named(kWavesParameters, waves_model::DT, "DT"));
// Every table fits in Parameters::values; the two_inhibitors table uses all 11 slots.
static_assert(inhibitor_model::kCount <= kMaxParameters &&
              substrate_model::kCount <= kMaxParameters &&
              hormone_model::kCount <= kMaxParameters && waves_model::kCount <= kMaxParameters);

}  // namespace

// A value outside the enum falls back to the first entry (activator_inhibitor), so the result is
// always a valid reference.
const ModelInfo& model_info(Model model) {
  for (const ModelInfo& m : kInfos)
    if (m.model == model) return m;
  return kInfos[0];
}

// The key must match exactly, case included; an unknown key gives nullptr.
const ModelInfo* find_model(std::string_view key) {
  for (const ModelInfo& m : kInfos)
    if (key == m.key) return &m;
  return nullptr;
}

// The name is looked up in this object's own model, so one name can sit in different slots: DT is
// slot 7 for activator_inhibitor and slot 10 for two_inhibitors. The pointer refers into values
// and lives as long as this object.
double* Parameters::find(std::string_view name) {
  const ModelInfo& m = model_info(model);
  for (int i = 0; i < m.parameter_count; ++i)
    if (name == m.parameters[i].name) return &values[std::size_t(i)];
  return nullptr;
}

const double* Parameters::find(std::string_view name) const {
  // The non-const find only reads, so nothing is written through the cast.
  return const_cast<Parameters*>(this)->find(name);
}

Parameters default_parameters(Model model) {
  Parameters p;
  p.model = model;
  const ModelInfo& m = model_info(model);
  // Slots past parameter_count keep the zero from values{}.
  for (int i = 0; i < m.parameter_count; ++i) p.values[std::size_t(i)] = m.parameters[i].value;
  return p;
}

}  // namespace shell_pattern
