// The pattern engine against the plain transcription of its equations
// (pattern_reference), its determinism, its errors and its caps.
#include "shells/pattern/pattern_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/shells/pattern/pattern_reference.h"

namespace {

using shell_pattern::Model;
using shell_pattern::Pattern;
using shell_pattern::PatternError;
using shell_pattern::Settings;
using shell_pattern::Start;

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool same_bits(const double* a, const double* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(double)) == 0;
}

std::uint64_t fnv1a(const std::vector<float>& values) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(values.data());
  for (std::size_t i = 0; i < values.size() * sizeof(float); ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// A small ring of a model's defaults, with every substance's start uneven.
Settings small(Model model, int cells, Start start) {
  Settings s = shell_pattern::default_settings(model);
  s.cells = cells;
  s.rows = 40;
  s.seed = 7;
  s.start = start;
  s.noise = 0.5;
  if (start == Start::cells) s.start_cells = {0, cells / 3, cells - 1};
  return s;
}

Pattern run_ok(const Settings& s) {
  Pattern p;
  PatternError e;
  EXPECT_TRUE(shell_pattern::run_pattern(s, p, e)) << e.message;
  return p;
}

// Every model, both starts, every substance, rings of several sizes (odd
// ones, smaller and larger than a vector register, a single cell): each
// step's double state and each run's recorded floats are the reference's,
// bit for bit.
TEST(PatternEngine, ModelsMatchTheirReferenceBitForBit) {
  for (Model model : shell_pattern::kModels)
    for (Start start : {Start::random, Start::cells})
      for (int cells : {1, 2, 3, 7, 17, 64}) {
        const shell_pattern::ModelInfo& m = shell_pattern::model_info(model);
        SCOPED_TRACE(std::string(m.key) + (start == Start::random ? " random" : " cells") +
                     " cells=" + std::to_string(cells));
        Settings s = small(model, cells, start);

        // The state, step by step.
        pattern_reference::State reference = pattern_reference::start(s);
        shell_pattern::Lip lip(s.parameters, cells);
        for (int k = 0; k < m.substance_count; ++k)
          std::copy(reference.x[std::size_t(k)].begin(), reference.x[std::size_t(k)].end(),
                    lip.values(k));
        std::copy(reference.s.begin(), reference.s.end(), lip.source());
        for (int step = 1; step <= 300; ++step) {
          pattern_reference::step(reference);
          lip.step();
          for (int k = 0; k < m.substance_count; ++k)
            ASSERT_TRUE(same_bits(lip.values(k), reference.x[std::size_t(k)].data(),
                                  reference.x[std::size_t(k)].size()))
                << "substance " << m.substances[k].name << " after step " << step;
        }

        // Whole runs, each substance recorded.
        for (int k = 0; k < m.substance_count; ++k) {
          s.substance = k;
          std::vector<float> expected;
          ASSERT_EQ(pattern_reference::run(s, expected), -1);
          const Pattern p = run_ok(s);
          EXPECT_EQ(p.cells, cells);
          EXPECT_EQ(p.rows, s.rows);
          EXPECT_TRUE(same_bits(p.values, expected)) << "substance " << m.substances[k].name;
        }
      }
}

// The output depends on the settings only: again is the same, another seed
// is another pattern, and the bits are those every build gives (pinned: a
// change here means the arithmetic changed; update the numbers only when the
// equations or the defaults were changed on purpose).
TEST(PatternEngine, RunsAreDeterministic) {
  const struct {
    Model model;
    std::uint64_t hash;
  } cases[] = {
      {Model::activator_inhibitor, 2689842565451057355ull},
      {Model::activator_substrate, 1446796487618512224ull},
      {Model::hormone, 2611224716886263949ull},
      {Model::two_inhibitors, 9493206070324810426ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shell_pattern::model_info(c.model).key);
    Settings s = shell_pattern::default_settings(c.model);
    s.cells = 200;
    s.rows = 120;
    s.seed = 12345;
    const Pattern first = run_ok(s);
    const Pattern again = run_ok(s);
    EXPECT_TRUE(same_bits(first.values, again.values));
    EXPECT_EQ(fnv1a(first.values), c.hash);
    s.seed = 12346;
    EXPECT_FALSE(same_bits(first.values, run_ok(s).values));
  }
}

// Unstable settings (diffusion past the explicit scheme's limit) in every
// model: the run stops in the first row that holds a non-finite value,
// names the model and the row, and leaves the output as it was.
TEST(PatternEngine, BlowUpNamesTheModelAndTheRow) {
  const struct {
    Model model;
    const char* name;
    double value;
  } cases[] = {
      {Model::activator_inhibitor, "DA", 1},
      {Model::activator_substrate, "DA", 1},
      {Model::hormone, "DB", 1},
      {Model::two_inhibitors, "DC", 1},
  };
  for (const auto& c : cases) {
    const char* key = shell_pattern::model_info(c.model).key;
    SCOPED_TRACE(key);
    Settings s = shell_pattern::default_settings(c.model);
    s.cells = 32;
    s.rows = 400;
    *s.parameters.find(c.name) = c.value;
    if (c.model == Model::activator_substrate) *s.parameters.find("DT") = 1;
    std::vector<float> reference;
    const int row = pattern_reference::run(s, reference);
    ASSERT_GT(row, 0);

    Pattern out;
    out.cells = 3;
    out.values = {1, 2, 3};
    PatternError e;
    ASSERT_FALSE(shell_pattern::run_pattern(s, out, e));
    EXPECT_EQ(e.kind, PatternError::Kind::blow_up);
    EXPECT_EQ(e.row, row);
    EXPECT_NE(e.message.find(key), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("row " + std::to_string(row) + " "), std::string::npos) << e.message;
    EXPECT_EQ(out.cells, 3);
    EXPECT_EQ(out.values, (std::vector<float>{1, 2, 3}));
  }
}

// On an even lip (no noise), a start shifted by k cells around the ring
// gives the pattern shifted by k cells, across the ring's ends too. The
// local models shift bit for bit; the hormone sums the whole lip, whose
// order of summation moves with the shift, so it agrees to rounding.
TEST(PatternEngine, ShiftedStartShiftsThePattern) {
  for (Model model : shell_pattern::kModels) {
    SCOPED_TRACE(shell_pattern::model_info(model).key);
    Settings s = shell_pattern::default_settings(model);
    s.cells = 50;
    s.rows = model == Model::hormone ? 30 : 80;
    s.noise = 0;
    s.start = Start::cells;
    s.start_cells = {1, 20, 48};
    const Pattern base = run_ok(s);
    float low = base.values[0], high = low;
    for (float v : base.values) low = std::min(low, v), high = std::max(high, v);
    ASSERT_GT(high - low, 0.1f) << "the start must grow into a pattern";
    for (int k : {1, 17, 49}) {
      Settings shifted = s;
      for (int& cell : shifted.start_cells) cell = (cell + k) % s.cells;
      const Pattern p = run_ok(shifted);
      for (int row = 0; row < s.rows; ++row)
        for (int x = 0; x < s.cells; ++x) {
          const float want = base.at(row, x), got = p.at(row, (x + k) % s.cells);
          if (model == Model::hormone)
            ASSERT_NEAR(got, want, 1e-4f * (1 + std::fabs(want)))
                << "k " << k << " row " << row << " cell " << x;
          else
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << "k " << k << " row " << row << " cell " << x << ": " << got << " vs " << want;
        }
    }
  }
}

// Every model's defaults lie in their ranges, are found by name, and grow a
// pattern: finite, and uneven along the lip.
TEST(PatternEngine, DefaultsGrowPatterns) {
  for (Model model : shell_pattern::kModels) {
    const shell_pattern::ModelInfo& m = shell_pattern::model_info(model);
    SCOPED_TRACE(m.key);
    EXPECT_EQ(shell_pattern::find_model(m.key), &m);
    const shell_pattern::Parameters defaults = shell_pattern::default_parameters(model);
    for (int i = 0; i < m.parameter_count; ++i) {
      const shell_pattern::ParameterInfo& info = m.parameters[i];
      EXPECT_LE(info.min, info.value) << info.name;
      EXPECT_LE(info.value, info.max) << info.name;
      const double* v = defaults.find(info.name);
      ASSERT_NE(v, nullptr) << info.name;
      EXPECT_EQ(*v, info.value) << info.name;
    }
    EXPECT_EQ(defaults.find("XX"), nullptr);

    Settings s = shell_pattern::default_settings(model);
    s.cells = 256;
    s.rows = 256;
    const Pattern p = run_ok(s);
    float widest = 0;
    for (int row = 0; row < p.rows; ++row) {
      float low = p.at(row, 0), high = low;
      for (int x = 0; x < p.cells; ++x)
        low = std::min(low, p.at(row, x)), high = std::max(high, p.at(row, x));
      widest = std::max(widest, high - low);
    }
    EXPECT_GT(widest, 0.5f);
  }
  EXPECT_EQ(shell_pattern::find_model("oliva"), nullptr);
}

// Settings outside their ranges or past the caps are refused before any
// work, with a message that names the setting.
TEST(PatternEngine, BadSettingsAreRefusedByName) {
  using Edit = void (*)(Settings&);
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"DA", [](Settings& s) { s.parameters[shell_pattern::hormone_model::DA] = -0.1; }},
      {"RB = 2", [](Settings& s) { s.parameters[shell_pattern::hormone_model::RB] = 2; }},
      {"SB is not a finite number",
       [](Settings& s) { s.parameters[shell_pattern::hormone_model::SB] = NAN; }},
      {"DT", [](Settings& s) { s.parameters[shell_pattern::hormone_model::DT] = 0; }},
      {"unknown model", [](Settings& s) { s.parameters.model = Model(99); }},
      {"cells = 0", [](Settings& s) { s.cells = 0; }},
      {"cells = 65537", [](Settings& s) { s.cells = 65537; }},
      {"rows = -3", [](Settings& s) { s.rows = -3; }},
      {"steps_per_row = 0", [](Settings& s) { s.steps_per_row = 0; }},
      {"past the cap", [](Settings& s) { s.cells = 4096, s.rows = 4096, s.steps_per_row = 12; }},
      {"values", [](Settings& s) { s.cells = 65536, s.rows = 257, s.steps_per_row = 1; }},
      {"noise", [](Settings& s) { s.noise = 1.5; }},
      {"noise", [](Settings& s) { s.noise = INFINITY; }},
      {"start cell 640",
       [](Settings& s) {
         s.start = Start::cells, s.start_cells = {3, 640};
       }},
      {"start cell -1", [](Settings& s) { s.start = Start::cells, s.start_cells = {-1}; }},
      {"substance 3", [](Settings& s) { s.substance = 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s = shell_pattern::default_settings(Model::hormone);
    s.cells = 640;
    s.rows = 460;
    c.edit(s);
    PatternError e;
    EXPECT_FALSE(shell_pattern::check_settings(s, e));
    EXPECT_EQ(e.kind, PatternError::Kind::settings);
    EXPECT_NE(e.message.find(c.what), std::string::npos) << e.message;
    Pattern out;
    EXPECT_FALSE(shell_pattern::run_pattern(s, out, e));
    EXPECT_TRUE(out.values.empty());
  }
  // Meinhardt's run itself is within every cap.
  Settings s = shell_pattern::default_settings(Model::hormone);
  s.cells = 640;
  s.rows = 460;
  PatternError e;
  EXPECT_TRUE(shell_pattern::check_settings(s, e)) << e.message;
}

TEST(PatternEngine, WorkCap) {
  using shell_pattern::kMaxWork;
  EXPECT_EQ(shell_pattern::run_work(640, 460, 12), 640 * 460 * 12);
  EXPECT_EQ(shell_pattern::run_work(1, int(kMaxWork), 1), kMaxWork);
  EXPECT_EQ(shell_pattern::run_work(1, int(kMaxWork) + 1, 1), -1);
  EXPECT_EQ(shell_pattern::run_work(3, int(kMaxWork / 3), 1), kMaxWork / 3 * 3);
  EXPECT_EQ(shell_pattern::run_work(2147483647, 2147483647, 2147483647), -1);
  EXPECT_EQ(shell_pattern::run_work(0, 10, 10), -1);
  EXPECT_EQ(shell_pattern::run_work(10, 10, -1), -1);
  EXPECT_TRUE(shell_pattern::within_work_cap(640, 460, 12));
  EXPECT_FALSE(shell_pattern::within_work_cap(65536, 65536, 1));
}

}  // namespace
