// The generators against the plain per-vertex evaluation of the formulas:
// the recorded streams must agree call for call and bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "shells/gallery_shells.h"
#include "tests/support/gl_double/gl_record.h"
#include "tests/shells/shell_oracle.h"
#include "tests/shells/shell_stream.h"

namespace {

struct NamedShape {
  std::string name;
  shells::ShellShape shape;
};

// Every gallery draw, then hand-picked edge cases, then a seeded sweep; each name goes into
// SCOPED_TRACE, so a failure names its set.
std::vector<NamedShape> parameter_sets() {
  std::vector<NamedShape> sets;
  for (const shells::GalleryDraw& d : shells::kGalleryDraws)
    sets.push_back({"gallery draw " + std::to_string(d.draw), d.shape});

  // Fixes the remaining spiral_shell_shape arguments at constants, so each edge case varies only
  // the arguments it names; modulated and two_part below do the same for their generators.
  const auto plain = [](float VERSE, float ADGIUST, float RADIUSTUBE, float HEIGHTTUBE,
                        int NUMCIRCLE, int NUMLINE) {
    return shells::spiral_shell_shape(1, 2, VERSE, ADGIUST, 1, RADIUSTUBE, 1, 1, 0.5f, HEIGHTTUBE,
                              NUMCIRCLE, NUMLINE, 1);
  };
  const auto modulated = [](float MIN, float MAX, float NUMCORNER, float SMOOTHCORNER,
                            int NUMLINE) {
    return shells::modulated_shell_shape(1, 2, -1, 0.3f, 1, 0.5f, 1, 1, 0.5f, 0.2f, 7, NUMLINE, MIN,
                                 MAX, NUMCORNER, SMOOTHCORNER, 0.7f);
  };
  const auto two_part = [](float INF, float SUP, int NUMCIRCLE, int NUMLINEINF, int NUMLINESUP) {
    return shells::two_part_shell_shape(1, 2, 1, 0.3f, 1, 0.5f, 1, 1, 0.5f, INF, SUP, NUMCIRCLE,
                                NUMLINEINF, NUMLINESUP, 1);
  };
  // Pairs such as 256 and 257 rings sit on either side of the bound their names call the local
  // cache, so both branches of a generator are exercised.
  const NamedShape edges[] = {
      {"worked example", plain(1, 0.3f, 0.5f, 0, 2, 4)},
      {"worked example, VERSE -1, HEIGHTTUBE 0.5", plain(-1, 0.3f, 0.5f, 0.5f, 2, 4)},
      {"NUMLINE 0", plain(1, 0.3f, 0.5f, 0, 5, 0)},
      {"NUMLINE negative", plain(1, 0.3f, 0.5f, 0, 5, -2)},
      {"NUMCIRCLE 0", plain(1, 0.3f, 0.5f, 0, 0, 3)},
      {"NUMCIRCLE negative", plain(1, 0.3f, 0.5f, 0, -4, 3)},
      {"NUMCIRCLE 1", plain(1, 0.3f, 0.5f, 0, 1, 5)},
      {"VERSE 0.5", plain(0.5f, 0.3f, 0.5f, 0, 9, 6)},
      {"VERSE 2", plain(2, 0.3f, 0.5f, 0, 9, 6)},
      {"HEIGHTTUBE negative", plain(1, 0.3f, 0.5f, -0.5f, 9, 6)},
      {"HEIGHTTUBE 0.25", plain(-1, 0.3f, 0.5f, 0.25f, 9, 6)},
      {"ADGIUST equals RADIUSTUBE", plain(1, 0.5f, 0.5f, 0, 9, 6)},
      {"rings filling the local cache", plain(-1, 0.3f, 0.5f, 0.1f, 256, 3)},
      {"rings beyond the local cache", plain(-1, 0.3f, 0.5f, 0.1f, 257, 3)},
      {"many rings beyond the local cache", plain(1, 0.3f, 0.5f, 0, 1000, 2)},
      {"many lines", plain(1, 0.3f, 0.5f, 0, 3, 500)},
      {"square section", modulated(1, 1, 4, 1, 8)},
      {"unit circle section", modulated(2, 2, 4, 2, 9)},
      {"no-corner section", modulated(2, 1, 0, 10, 9)},
      {"vanishing section point", modulated(0.1f, 200, 4, 200, 8)},
      {"fractional corners", modulated(0.7f, 3, 5.5f, 0.5f, 11)},
      {"modulated, VERSE 1", shells::modulated_shell_shape(2, 7, 1, 0, 0.3f, 1, 0.2f, 0.5f, 0.1f, 0,
                                                   12, 10, 2, 1, 20, 10, 1)},
      {"modulated beyond the local cache",
       shells::modulated_shell_shape(1, 2, 1, 0.3f, 1, 0.5f, 1, 1, 0.5f, 0, 300, 4, 2.5f, 0.5f, 32, 16, 1)},
      {"two-part worked example", two_part(0.5f, 0, 2, 2, 2)},
      {"two-part, no upper half", two_part(0.5f, 0, 6, 2, 0)},
      {"two-part, no lower half", two_part(0.5f, 0, 6, 0, 3)},
      {"two-part, flat sole", two_part(0.7f, 0, 6, 1, 5)},
      {"two-part, both stretched", two_part(0.3f, 0.6f, 6, 3, 5)},
      {"two-part, negative stretches", two_part(-0.3f, -0.2f, 6, 3, 3)},
      {"two-part, NUMCIRCLE 0", two_part(0.5f, 0, 0, 2, 2)},
      {"two-part, VERSE -1", shells::two_part_shell_shape(5, 30, -1, 0, 0.14f, 1, 0.2f, 0.25f, 0.15f,
                                                  0.7f, 0.1f, 40, 4, 7, 0.25f)},
      {"two-part beyond the local cache", two_part(0.5f, 0, 400, 2, 3)},
  };
  sets.insert(sets.end(), std::begin(edges), std::end(edges));

  // A fixed-seed sweep of ordinary shapes, so that a change of rounding that
  // the hand-picked sets happen not to show still gets its chance.
  std::mt19937 rng(20240611);
  // pick and count share rng by reference, so every call advances the one sequence and the sweep
  // is the same on every run.
  const auto pick = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  const auto count = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int k = 0; k < 60; ++k) {
    // k % 3 == 0 also selects the spiral case below, so every spiral in the sweep has VERSE 1;
    // modulated and two-part shapes draw VERSE from -2 to 2.
    const float SIZE = pick(0.5f, 12), ANG = pick(-40, 40), VERSE = k % 3 == 0 ? 1 : pick(-2, 2);
    const float ADGIUST = pick(-0.5f, 1), RADIUS = pick(0, 1), RADIUSTUBE = pick(0.1f, 2);
    const float SCALETUBE = pick(0.05f, 1), MINHEIGHT = pick(-1, 2), H = pick(-1, 1);
    const float TSIZE = pick(0.05f, 3);
    // uniform_int_distribution includes both bounds, so NUMCIRCLE runs from 1 to 40.
    const int NUMCIRCLE = count(1, 40);
    shells::ShellShape shape;
    // The kinds rotate spiral, modulated, two-part, giving 20 of each over the 60 shapes.
    switch (k % 3) {
      case 0:
        shape = shells::spiral_shell_shape(SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE,
                                   MINHEIGHT, H, pick(-0.5f, 1), NUMCIRCLE, count(1, 16), TSIZE);
        break;
      case 1:
        shape = shells::modulated_shell_shape(SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE,
                                      MINHEIGHT, H, pick(-0.5f, 1), NUMCIRCLE, count(1, 16),
                                      pick(0.3f, 4), pick(0, 4), pick(0, 40), pick(0, 20), TSIZE);
        break;
      default:
        shape = shells::two_part_shell_shape(SIZE, ANG, VERSE, ADGIUST, RADIUS, RADIUSTUBE, SCALETUBE,
                                     MINHEIGHT, H, pick(-0.5f, 1), pick(-0.5f, 1), NUMCIRCLE,
                                     count(0, 8), count(0, 8), TSIZE);
        break;
    }
    sets.push_back({"sweep " + std::to_string(k), shape});
  }
  return sets;
}

// Compares bit patterns rather than values: 0.0 == -0.0 holds but their bits differ, and two
// identical NaNs compare unequal with == but match here.
uint64_t bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Records the generator's GL calls, checks that the render state is restored, then records the
// oracle's calls for the same shape and compares the two streams call by call.
TEST(ShellBits, GeneratorsMatchPerVertexFormulasBitForBit) {
  for (const NamedShape& set : parameter_sets()) {
    SCOPED_TRACE(set.name);
    gl_record::clear();
    shells::draw_shell_shape(set.shape);
    // Held by value because the recording is cleared before the oracle draws.
    const std::vector<gl_record::Call> fast = gl_record::calls();
    shell_stream::expect_render_state_restored();
    gl_record::clear();
    shell_oracle::draw_shape(set.shape);
    const std::vector<gl_record::Call>& plain = gl_record::calls();

    // Equal lengths first, so indexing plain inside the loop stays in range.
    ASSERT_EQ(fast.size(), plain.size());
    for (size_t i = 0; i < fast.size(); ++i) {
      // Arguments are compared only when the call names and argument counts match; same stops the
      // inner loop at the first differing argument.
      bool same = fast[i].name == plain[i].name && fast[i].args.size() == plain[i].args.size();
      for (size_t a = 0; same && a < fast[i].args.size(); ++a)
        same = bits(fast[i].args[a]) == bits(plain[i].args[a]);
      ASSERT_TRUE(same) << "call " << i << ": " << gl_record::describe(fast[i]) << " but "
                        << gl_record::describe(plain[i]);
    }
  }
}

// The oracle's own cross-section against the worked values, so that the
// comparison above does not rest on a shared mistake.
TEST(ShellBits, OracleSectionAgreesWithKnownPoints) {
  const TGLVECTOR p = shell_oracle::undulated_point(2, 1, 20, 10, float(M_PI / 20));
  EXPECT_NEAR(p.X, 1.1494, 6e-5);
  EXPECT_NEAR(p.Y, 0.1821, 6e-5);
  // A second point with a tighter tolerance: both coordinates must come out as 0.5.
  const TGLVECTOR q = shell_oracle::undulated_point(1, 1, 4, 1, float(M_PI / 4));
  EXPECT_NEAR(q.X, 0.5, 1e-6);
  EXPECT_NEAR(q.Y, 0.5, 1e-6);
}

}  // namespace
