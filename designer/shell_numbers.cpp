/*
 * Describes each shell generator argument as a ShellNumber row that reaches its ShellShape field
 * through a member pointer, so the panel, the random shell and the blend all walk one table
 * instead of naming fields. numbers_of filters that table by each row's generator bits.
 * random_shell draws the chosen generator's numbers within their random ranges. blend_shells
 * interpolates every row and then zeroes those the result's generator does not take.
 */
#include "designer/shell_numbers.h"

#include <cmath>

namespace designer {

namespace {

using shells::ShellGenerator;
using shells::ShellShape;

// A generator's enum value is its bit position; kOneTube, kModulated and kTwoPart mark the numbers
// only some generators take, and kAll marks those all three take.
constexpr unsigned bit(ShellGenerator g) { return 1u << static_cast<int>(g); }
constexpr unsigned kAll =
    bit(ShellGenerator::SPIRALSHELL) | bit(ShellGenerator::SPIRALSHELL2) |
    bit(ShellGenerator::SPIRALSHELL3);
constexpr unsigned kOneTube = bit(ShellGenerator::SPIRALSHELL) | bit(ShellGenerator::SPIRALSHELL2);
constexpr unsigned kModulated = bit(ShellGenerator::SPIRALSHELL2);
constexpr unsigned kTwoPart = bit(ShellGenerator::SPIRALSHELL3);

// Exactly one of the two member pointers is set, matching the integer flag, and number_value and
// set_number_value choose by that flag, so the null pointer is never dereferenced.
ShellNumber real(const char* name, const char* description, float smin, float smax, float rmin,
                 float rmax, float ShellShape::*field, unsigned generators) {
  return ShellNumber{name, description, false, smin, smax, rmin, rmax, field, nullptr, generators};
}

ShellNumber count(const char* name, const char* description, float smin, float smax, float rmin,
                  float rmax, int ShellShape::*field, unsigned generators) {
  return ShellNumber{name, description, true, smin, smax, rmin, rmax, nullptr, field, generators};
}

// The random ranges are those the gallery's own shells span, a little
// widened: within them every combination still looks like a shell.
std::vector<ShellNumber> make_numbers() {
  return {
      real("SIZE", "Scale of the whole shell", 0.5f, 20, 4, 10, &ShellShape::SIZE, kAll),
      real("ANG", "Total turn of the spiral, in radians", 0, 120, 15, 60, &ShellShape::ANG, kAll),
      real("VERSE", "Winding direction: +1 or -1 (also flips the normals)", -1, 1, -1, 1,
           &ShellShape::VERSE, kAll),
      real("ADGIUST", "End value of the taper of the tube and the spiral", -1, 1, 0, 0.05f,
           &ShellShape::ADGIUST, kAll),
      real("RADIUS", "Distance of the first ring from the axis", 0, 1, 0.02f, 0.26f,
           &ShellShape::RADIUS, kAll),
      real("RADIUSTUBE", "Radius of the tube at the first ring", 0.01f, 3, 0.3f, 1.25f,
           &ShellShape::RADIUSTUBE, kAll),
      real("SCALETUBE", "Scale of the cross-section at the first ring", 0.01f, 1, 0.15f, 0.3f,
           &ShellShape::SCALETUBE, kAll),
      real("MINHEIGHT", "Height of the parabolic rise of the spine", -2, 4, 0, 1,
           &ShellShape::MINHEIGHT, kAll),
      real("H", "Height of the linear rise", -2, 4, 0, 0.5f, &ShellShape::H, kAll),
      real("HEIGHTTUBE", "Extra vertical stretch of the cross-section", 0, 2, 0, 0.25f,
           &ShellShape::HEIGHTTUBE, kOneTube),
      real("HEIGHTTUBEINF", "Vertical stretch of the lower half", 0, 2, 0, 0.7f,
           &ShellShape::HEIGHTTUBEINF, kTwoPart),
      real("HEIGHTTUBESUP", "Vertical stretch of the upper half", 0, 2, 0, 0.3f,
           &ShellShape::HEIGHTTUBESUP, kTwoPart),
      count("NUMCIRCLE", "Number of rings along the spiral", 2, 1000, 64, 180,
            &ShellShape::NUMCIRCLE, kAll),
      count("NUMLINE", "Number of lines around the cross-section", 3, 128, 20, 64,
            &ShellShape::NUMLINE, kOneTube),
      count("NUMLINEINF", "Number of lines of the lower half", 1, 64, 2, 12,
            &ShellShape::NUMLINEINF, kTwoPart),
      count("NUMLINESUP", "Number of lines of the upper half", 1, 64, 8, 32,
            &ShellShape::NUMLINESUP, kTwoPart),
      real("MIN", "Outer exponent of the cross-section curve", 0.1f, 10, 1, 2.5f,
           &ShellShape::MIN, kModulated),
      real("MAX", "Exponent of the curve's cosine term", 0.1f, 10, 0.5f, 1, &ShellShape::MAX,
           kModulated),
      real("NUMCORNER", "Symmetry number of the cross-section (ribs)", 0, 40, 3, 32,
           &ShellShape::NUMCORNER, kModulated),
      real("SMOOTHCORNER", "Exponent of the curve's sine term", 0.1f, 20, 1, 16,
           &ShellShape::SMOOTHCORNER, kModulated),
      real("TSIZE", "Texture repeat factor", 0.05f, 4, 0.25f, 2, &ShellShape::TSIZE, kAll),
  };
}

// Draws uniformly in [random_min, random_max). A count is rounded later by set_number_value, so
// NUMCIRCLE reaches 180 only by rounding up, for example from 179.6.
double draw(std::mt19937& random, const ShellNumber& n) {
  std::uniform_real_distribution<double> d(n.random_min, n.random_max);
  return d(random);
}

}  // namespace

const std::vector<ShellNumber>& shell_numbers() {
  static const std::vector<ShellNumber> numbers = make_numbers();
  return numbers;
}

const std::vector<const ShellNumber*>& numbers_of(ShellGenerator generator) {
  // Three tables, one for each of bits 0 to 2, each listing the matching rows in table order; they
  // are built once, on the first call.
  static const auto tables = [] {
    std::vector<std::vector<const ShellNumber*>> t(3);
    for (int g = 0; g < 3; ++g)
      for (const ShellNumber& n : shell_numbers())
        if (n.generators & (1u << g)) t[size_t(g)].push_back(&n);
    return t;
  }();
  return tables[size_t(static_cast<int>(generator)) % 3];
}

double number_value(const ShellShape& shape, const ShellNumber& n) {
  return n.integer ? double(shape.*n.count) : double(shape.*n.real);
}

void set_number_value(ShellShape& shape, const ShellNumber& n, double value) {
  if (n.integer)
    shape.*n.count = static_cast<int>(std::lround(value));
  else
    shape.*n.real = static_cast<float>(value);
}

void keep_generator_numbers(ShellShape& shape) {
  // Reads the shape's current generator, so that must be set first; for SPIRALSHELL3 this zeroes
  // HEIGHTTUBE, NUMLINE and the four kModulated numbers.
  for (const ShellNumber& n : shell_numbers())
    if (!(n.generators & bit(shape.generator))) set_number_value(shape, n, 0);
}

shell_file::Shell random_shell(std::mt19937& random, const char* name, float x, float z) {
  static const ShellGenerator kinds[] = {ShellGenerator::SPIRALSHELL, ShellGenerator::SPIRALSHELL2,
                                         ShellGenerator::SPIRALSHELL3};
  static const char* const outer_textures[] = {"guscio00.bmp", "guscio01.bmp", "guscio02.bmp",
                                               "guscio03.bmp", "guscio04.bmp", "guscio05.bmp",
                                               "guscio06.bmp"};
  shell_file::Shell s;
  s.name = name;
  ShellShape& shape = s.outer.shape;
  shape = ShellShape{};
  // Each of the three generators is equally likely; only its numbers are drawn next, and the
  // others keep ShellShape{}'s values.
  shape.generator = kinds[std::uniform_int_distribution<int>(0, 2)(random)];
  for (const ShellNumber* n : numbers_of(shape.generator)) set_number_value(shape, *n, draw(random, *n));
  // The winding is a direction, not an amount.
  shape.VERSE = shape.VERSE < 0 ? -1.0f : 1.0f;
  s.outer.texture = outer_textures[std::uniform_int_distribution<int>(0, 6)(random)];
  s.outer.translate[0] = x;
  s.outer.translate[1] = 0;
  s.outer.translate[2] = z;
  // Called last, so the lining copies the finished outer surface, with its numbers, texture and
  // placement.
  add_inner_surface(s);
  return s;
}

void add_inner_surface(shell_file::Shell& shell) {
  // The same shell, its tube a little thinner, raised as the gallery raises
  // its own.
  shell.has_inner = true;
  // Copying the whole outer surface gives the lining the same generator and numbers, so only the
  // tube radius, texture, height and block flag differ: RADIUSTUBE 1.0 gives 0.98, and translate y
  // 0 gives 0.02.
  shell.inner = shell.outer;
  shell.inner.shape.RADIUSTUBE = shell.outer.shape.RADIUSTUBE * 0.98f;
  shell.inner.texture = "GuscioInt00.bmp";
  shell.inner.translate[1] = shell.outer.translate[1] + 0.02f;
  shell.inner.in_outer_block = false;
}

namespace {

shells::ShellShape blend_shape(const ShellShape& a, const ShellShape& b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  // Starting from a below one half and from b from one half on makes the generator, and any field
  // outside the table, switch at t = 0.5.
  ShellShape out = t < 0.5f ? a : b;
  for (const ShellNumber& n : shell_numbers()) {
    const double va = number_value(a, n), vb = number_value(b, n);
    // Every row is interpolated, including those a generator does not take, and counts are
    // rounded: NUMCIRCLE from 64 to 180 at t = 0.25 gives 64 + 116 × 0.25 = 93.
    set_number_value(out, n, va + (vb - va) * double(t));
  }
  // Clears the interpolated rows that the result's generator does not take.
  keep_generator_numbers(out);
  return out;
}

}  // namespace

shell_file::Shell blend_shells(const shell_file::Shell& from, const shell_file::Shell& to,
                               float t) {
  // At t <= 0 the lining is returned untouched as well; t >= 1 still takes this path, keeping
  // from's name, placement and textures with to's numbers.
  if (t <= 0) return from;
  shell_file::Shell out = from;
  out.outer.shape = blend_shape(from.outer.shape, to.outer.shape, t);
  if (from.has_inner && to.has_inner) {
    out.inner.shape = blend_shape(from.inner.shape, to.inner.shape, t);
    // The inner surface always has the outer's generator.
    out.inner.shape.generator = out.outer.shape.generator;
    keep_generator_numbers(out.inner.shape);
  } else if (from.has_inner && from.outer.shape.RADIUSTUBE != 0) {
    // When only from has a lining, it follows the blended outer shape and keeps from's
    // inner-to-outer tube ratio: 0.98 over 1.0, with a blended outer of 0.5, gives 0.49. The zero
    // test keeps the division defined.
    out.inner.shape = out.outer.shape;
    out.inner.shape.RADIUSTUBE = from.inner.shape.RADIUSTUBE / from.outer.shape.RADIUSTUBE *
                                 out.outer.shape.RADIUSTUBE;
  }
  return out;
}

}  // namespace designer
