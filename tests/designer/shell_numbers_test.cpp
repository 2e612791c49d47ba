// The panel's numbers, random shells and blends, headless.

#include "designer/shell_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "designer/designer_panel.h"

namespace {

using designer::ShellNumber;

// Each generator's numbers are joined into one space-separated string, so a single comparison
// checks both which numbers it has and their order; note the trailing space after the last name.
TEST(ShellNumbers, EachGeneratorHasItsNumbersInItsDeclaredOrder) {
  auto names = [](shells::ShellGenerator g) {
    std::string out;
    for (const ShellNumber* n : designer::numbers_of(g)) out += std::string(n->name) + " ";
    return out;
  };
  EXPECT_EQ(names(shells::ShellGenerator::SPIRALSHELL),
            "SIZE ANG VERSE ADGIUST RADIUS RADIUSTUBE SCALETUBE MINHEIGHT H HEIGHTTUBE NUMCIRCLE "
            "NUMLINE TSIZE ");
  // Beside the first generator's list, this one adds MIN, MAX, NUMCORNER and SMOOTHCORNER before
  // TSIZE, while the third below splits HEIGHTTUBE and NUMLINE into INF and SUP pairs.
  EXPECT_EQ(names(shells::ShellGenerator::SPIRALSHELL2),
            "SIZE ANG VERSE ADGIUST RADIUS RADIUSTUBE SCALETUBE MINHEIGHT H HEIGHTTUBE NUMCIRCLE "
            "NUMLINE MIN MAX NUMCORNER SMOOTHCORNER TSIZE ");
  EXPECT_EQ(names(shells::ShellGenerator::SPIRALSHELL3),
            "SIZE ANG VERSE ADGIUST RADIUS RADIUSTUBE SCALETUBE MINHEIGHT H HEIGHTTUBEINF "
            "HEIGHTTUBESUP NUMCIRCLE NUMLINEINF NUMLINESUP TSIZE ");
  // Every shell of the gallery sits within the sliders' ranges.
  for (const shell_file::Shell& s : shell_file::builtin_gallery().shells)
    for (const ShellNumber* n : designer::numbers_of(s.outer.shape.generator)) {
      // number_value reads from the shape the field that the ShellNumber describes, so each
      // gallery shell is checked against the sliders of its own generator only.
      const double v = designer::number_value(s.outer.shape, *n);
      EXPECT_GE(v, n->slider_min) << s.name << " " << n->name;
      EXPECT_LE(v, n->slider_max) << s.name << " " << n->name;
    }
  // Every slider stays within what a shell file takes (the panel's tooltip
  // shows that range).
  for (const ShellNumber& n : designer::shell_numbers()) {
    // Every slider in shell_numbers() is checked here, not just those of one generator, and
    // number_range must know each name.
    double min = 0, max = 0;
    ASSERT_TRUE(shell_file::number_range(n.name, min, max)) << n.name;
    EXPECT_GE(n.slider_min, min) << n.name;
    EXPECT_LE(n.slider_max, max) << n.name;
  }
  // A name one letter off from NUMCIRCLE is refused, so number_range matches names exactly.
  double min = 0, max = 0;
  EXPECT_FALSE(shell_file::number_range("NUMCIRCLES", min, max));
}

TEST(RandomShell, StaysWithinItsRangesAndMakesValidShells) {
  // A fixed seed of 7 makes the 300 draws the same on every run.
  std::mt19937 random(7);
  std::set<int> generators;
  shell_file::Gallery g;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "r" + std::to_string(i);
    const shell_file::Shell s = designer::random_shell(random, name.c_str(), 1, -2);
    generators.insert(int(s.outer.shape.generator));
    for (const ShellNumber* n : designer::numbers_of(s.outer.shape.generator)) {
      const double v = designer::number_value(s.outer.shape, *n);
      // VERSE takes only 1 or -1, so it is left out of the random-range check.
      if (std::strcmp(n->name, "VERSE") == 0) {
        EXPECT_TRUE(v == 1 || v == -1);
        continue;
      }
      // Integer numbers are rounded after drawing, so their bounds widen to whole numbers: a
      // random range of 2.5 to 7.5 accepts 2 through 8.
      EXPECT_GE(v, n->integer ? std::floor(n->random_min) : n->random_min) << n->name;
      EXPECT_LE(v, n->integer ? std::ceil(n->random_max) : n->random_max) << n->name;
    }
    // The lining shares the outer generator and has a strictly thinner tube.
    EXPECT_EQ(s.inner.shape.generator, s.outer.shape.generator);
    EXPECT_LT(s.inner.shape.RADIUSTUBE, s.outer.shape.RADIUSTUBE);
    g.shells.push_back(s);
  }
  // Over 300 draws, all three generators must appear at least once.
  EXPECT_EQ(generators.size(), 3u);
  // Every shell is checked in one gallery; only the first problem's message is printed.
  const auto problems = shell_file::check_gallery(g);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].message);
}

TEST(BlendShells, MorphsFromOneShellToTheOther) {
  const auto gallery = shell_file::builtin_gallery();
  const shell_file::Shell& a = gallery.shells[0];  // round tube
  const shell_file::Shell& b = gallery.shells[5];  // ribbed tube
  ASSERT_NE(a.outer.shape.generator, b.outer.shape.generator);
  // At t = 0 both surfaces must equal the first shell's byte for byte.
  const shell_file::Shell start = designer::blend_shells(a, b, 0);
  EXPECT_EQ(std::memcmp(&start.outer.shape, &a.outer.shape, sizeof a.outer.shape), 0);
  EXPECT_EQ(std::memcmp(&start.inner.shape, &a.inner.shape, sizeof a.inner.shape), 0);
  const shell_file::Shell end = designer::blend_shells(a, b, 1);
  EXPECT_EQ(std::memcmp(&end.outer.shape, &b.outer.shape, sizeof b.outer.shape), 0);
  // Even at t = 1 the name and placement stay the first shell's; only the shapes blend.
  EXPECT_EQ(end.name, a.name);
  EXPECT_EQ(end.outer.translate[0], a.outer.translate[0]);

  // The generator cannot be averaged, so it switches at the middle: 0.49 keeps the first shell's,
  // 0.51 takes the second's.
  const shell_file::Shell before = designer::blend_shells(a, b, 0.49f);
  const shell_file::Shell after = designer::blend_shells(a, b, 0.51f);
  EXPECT_EQ(before.outer.shape.generator, a.outer.shape.generator);
  EXPECT_EQ(after.outer.shape.generator, b.outer.shape.generator);
  EXPECT_EQ(before.outer.shape.MIN, 0) << "numbers the generator does not take stay 0";
  const shell_file::Shell half = designer::blend_shells(a, b, 0.5f);
  // Continuous numbers are averaged, so at t = 0.5 ANG is their mean.
  EXPECT_EQ(half.outer.shape.ANG, (a.outer.shape.ANG + b.outer.shape.ANG) / 2);
  // Counts are rounded: 80 and 180 rings meet at 130, 20 and 64 lines at 42.
  EXPECT_EQ(half.outer.shape.NUMCIRCLE, 130);
  EXPECT_EQ(half.outer.shape.NUMLINE, 42);
  // The blended shell must pass the same checks as any shell in a file.
  shell_file::Gallery g;
  g.shells = {half};
  EXPECT_TRUE(shell_file::check_gallery(g).empty());
}

// Toward a shell without an inner surface, the lining follows the blended
// outer surface and keeps its proportion to it at every step.
TEST(BlendShells, TowardAShellWithoutLiningKeepsTheLiningsProportion) {
  const auto gallery = shell_file::builtin_gallery();
  const shell_file::Shell& from = gallery.shells[4];  // spire: tube 0.3, lining 0.28
  const shell_file::Shell& to = gallery.shells[3];    // ear: tube 1.25, no lining
  ASSERT_TRUE(from.has_inner);
  ASSERT_FALSE(to.has_inner);
  // With tube 0.3 and lining 0.28, the proportion is about 0.933.
  const float proportion = from.inner.shape.RADIUSTUBE / from.outer.shape.RADIUSTUBE;
  for (const float t : {0.25f, 0.75f, 1.0f}) {
    SCOPED_TRACE(t);
    const shell_file::Shell s = designer::blend_shells(from, to, t);
    ASSERT_TRUE(s.has_inner);
    // The outer radius must have moved off 0.3, so a matching proportion shows the lining followed
    // it.
    EXPECT_NE(s.outer.shape.RADIUSTUBE, from.outer.shape.RADIUSTUBE);
    EXPECT_FLOAT_EQ(s.inner.shape.RADIUSTUBE / s.outer.shape.RADIUSTUBE, proportion);
    // The inner shape with the outer radius swapped in must equal the outer shape, so the two
    // differ only in RADIUSTUBE.
    shells::ShellShape rest = s.inner.shape;
    rest.RADIUSTUBE = s.outer.shape.RADIUSTUBE;
    EXPECT_EQ(std::memcmp(&rest, &s.outer.shape, sizeof rest), 0) << "the rest is the outer's";
  }
}

TEST(SetShellNumber, TheInnerSurfaceFollowsTheOuter) {
  shell_file::Shell s = shell_file::builtin_gallery().shells[0];
  ASSERT_TRUE(s.has_inner);
  ASSERT_EQ(s.outer.shape.RADIUSTUBE, 1.0f);
  ASSERT_EQ(s.inner.shape.RADIUSTUBE, 0.98f);
  // Numbers are found by name, and each set_shell_number call writes both surfaces.
  for (const ShellNumber& n : designer::shell_numbers()) {
    if (std::strcmp(n.name, "RADIUSTUBE") == 0) designer::set_shell_number(s, n, 2.0);
    if (std::strcmp(n.name, "SIZE") == 0) designer::set_shell_number(s, n, 9.0);
    if (std::strcmp(n.name, "NUMCIRCLE") == 0) designer::set_shell_number(s, n, 99.6);
  }
  EXPECT_EQ(s.outer.shape.SIZE, 9.0f);
  EXPECT_EQ(s.inner.shape.SIZE, 9.0f);
  EXPECT_EQ(s.outer.shape.RADIUSTUBE, 2.0f);
  // The lining was 0.98 of a tube of 1.0, so a tube of 2.0 gives 0.98 × 2.0 = 1.96.
  EXPECT_FLOAT_EQ(s.inner.shape.RADIUSTUBE, 1.96f) << "the lining keeps its proportion";
  // NUMCIRCLE is a count, so 99.6 is rounded to 100.
  EXPECT_EQ(s.outer.shape.NUMCIRCLE, 100);
  EXPECT_EQ(s.inner.shape.NUMCIRCLE, 100);
}

TEST(UnusedName, NumbersACopy) {
  shell_file::Gallery g;
  g.shells.resize(2);
  g.shells[0].name = "whorl";
  g.shells[1].name = "whorl-2";
  // With "whorl" and "whorl-2" taken, the copy becomes "whorl-3", not "whorl-1"; a name not yet
  // used is returned unchanged.
  EXPECT_EQ(designer::unused_name(g, "whorl"), "whorl-3");
  EXPECT_EQ(designer::unused_name(g, "top"), "top");
}

}  // namespace
