// The numbers of a shell as the panel shows them: each generator argument by
// its own name, with a plain description, the range its slider covers, and
// which generators take it; and the two ways of making numbers without
// typing them: a random shell within ranges that give shell-like shapes, and
// a blend of two shells.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "shells/file/shell_file.h"
#include "shells/gallery_shells.h"

namespace designer {

struct ShellNumber {
  const char* name;         // the argument's name (SIZE, NUMCIRCLE, ...)
  const char* description;  // what it does, in a line
  bool integer;             // a count (int field) rather than a single
  float slider_min, slider_max;  // the slider's range (a typed value may leave it)
  float random_min, random_max;  // the range a random shell draws from
  float shells::ShellShape::*real;  // the field, for singles
  int shells::ShellShape::*count;   // the field, for counts
  // Which generators take it, as bits (1 << int(ShellGenerator)).
  unsigned generators;
};

// Every number, in the generators' declared order (the two-part shell's
// own numbers after the shared ones).
const std::vector<ShellNumber>& shell_numbers();
// The numbers `generator` takes, in its declared order (made once).
const std::vector<const ShellNumber*>& numbers_of(shells::ShellGenerator generator);

double number_value(const shells::ShellShape& shape, const ShellNumber& n);
// Sets the field; a count is rounded to the nearest integer.
void set_number_value(shells::ShellShape& shape, const ShellNumber& n, double value);

// Leaves the numbers `generator` takes and sets the others to 0, as a shell
// file holds them.
void keep_generator_numbers(shells::ShellShape& shape);

// Gives `shell` the pearly lining the gallery's shells have: its outer
// surface again, the tube 2% thinner, raised by 0.02, with the inner
// texture, in a block of its own.
void add_inner_surface(shell_file::Shell& shell);

// A shell of random numbers within the random ranges, with a pearly inner
// surface just inside it and the gallery's textures; placed at `x`, `z`.
shell_file::Shell random_shell(std::mt19937& random, const char* name, float x, float z);

// `from` morphed towards `to` by `t` in [0, 1]: every number both generators
// take is interpolated (counts rounded), the generator switches at one half,
// the numbers the result's generator does not take are 0; the name,
// placement and textures stay `from`'s; an inner surface is blended when
// both have one. t = 0 gives `from` exactly and t = 1 `to`'s numbers exactly.
shell_file::Shell blend_shells(const shell_file::Shell& from, const shell_file::Shell& to,
                               float t);

}  // namespace designer
